/*
 * Checks that Range maps a normalised 0 to 1 value to a real value and back through its
 * breakpoints, linearly within each segment, and clamps out-of-range and NaN input to the ends. It
 * also checks that segments of zero width yield finite results, and that the
 * juce::NormalisableRange built from a Range still converts correctly after that Range is gone.
 */
#include "Range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using quorindal::Range;

// Two linear segments: 0 to 0.5 maps 20 to 100, and 0.5 to 1 maps 100 to 20000.
Range makeFrequencyRange()
{
    Range range(20.0, 20000.0);
    range.addPoint(0.5, 100.0);
    return range;
}

TEST(RangeTest, ConvertsBothWaysThroughTheBreakpoints)
{
    struct Case
    {
        Range range;
        double normalised;
        float real;
    };
    // For example, 0.75 lies halfway along the second segment, so 100 + 0.5 * (20000 - 100) =
    // 10050; 0.25 gives 20 + 0.5 * 80 = 60.
    const Case cases[] = {
        {Range(20.0, 330.0), 0.0, 20.0f},      {Range(20.0, 330.0), 0.5, 175.0f},
        {Range(20.0, 330.0), 1.0, 330.0f},     {makeFrequencyRange(), 0.25, 60.0f},
        {makeFrequencyRange(), 0.5, 100.0f},   {makeFrequencyRange(), 0.75, 10050.0f},
        {makeFrequencyRange(), 1.0, 20000.0f},
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(c.range.toReal(c.normalised), c.real) << c.normalised;
        EXPECT_FLOAT_EQ(c.range.toNormalised(c.real), static_cast<float>(c.normalised)) << c.real;
    }
}

TEST(RangeTest, OutsideTheEndsGivesTheEnds)
{
    const auto range = makeFrequencyRange();
    EXPECT_EQ(range.toNormalised(5.0), 0.0f);
    EXPECT_EQ(range.toNormalised(1.0e6), 1.0f);
    // NaN is taken as the lower end in both directions: normalised 0 here and real 20 below.
    EXPECT_EQ(range.toNormalised(std::numeric_limits<double>::quiet_NaN()), 0.0f);
    EXPECT_EQ(range.toReal(1.5), 20000.0f) << "above the last point: the last value, not 0";
    EXPECT_EQ(range.toReal(-0.5), 20.0f);
    EXPECT_EQ(range.toReal(std::numeric_limits<double>::quiet_NaN()), 20.0f);
}

TEST(RangeTest, SegmentsOfNoWidthDoNotDivideByZero)
{
    Range flat(5.0, 5.0);
    EXPECT_EQ(flat.toNormalised(5.0), 0.0f);
    EXPECT_EQ(flat.toReal(0.5), 5.0f);

    Range step(0.0, 10.0);
    step.addPoint(0.5, 2.0);
    step.addPoint(0.5, 8.0); // goes in after the equal point
    // The points are the start, (0.5, 2), (0.5, 8) and the end, so index 2 is the second point
    // added at 0.5.
    EXPECT_EQ(step.getPoints()[2].real, 8.0);
    // Both steps are exact in binary, so each loop reaches its upper bound and crosses the
    // vertical step at 0.5.
    for (double x = 0.0; x <= 1.0; x += 0.125)
        EXPECT_TRUE(std::isfinite(step.toReal(x))) << x;
    for (double v = 0.0; v <= 10.0; v += 0.5)
        EXPECT_TRUE(std::isfinite(step.toNormalised(v))) << v;
}

TEST(RangeTest, NormalisableRangeOwnsItsBreakpoints)
{
    juce::NormalisableRange<float> normalisable(0.0f, 1.0f);
    {
        // The Range is destroyed at the end of this block, before any conversion, so the copy must
        // not depend on it.
        const auto range = makeFrequencyRange();
        normalisable = range.getNormalisableRange();
    }
    EXPECT_EQ(normalisable.start, 20.0f);
    EXPECT_EQ(normalisable.end, 20000.0f);
    EXPECT_EQ(normalisable.interval, 0.0f);
    EXPECT_EQ(normalisable.skew, 1.0f);
    EXPECT_FLOAT_EQ(normalisable.convertFrom0to1(0.25f), 60.0f);
    EXPECT_FLOAT_EQ(normalisable.convertTo0to1(10050.0f), 0.75f);
}
} // namespace
