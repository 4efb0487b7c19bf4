/*
 * Maps between a parameter's normalised position and its real value through breakpoints,
 * interpolating linearly within each segment. addPoint keeps the points sorted by position, and
 * both conversions scan the segments in order, stopping at the first that holds the input.
 * getNormalisableRange wraps the conversions in lambdas that each capture a copy of the Range, so
 * later addPoint calls on the original do not reach a range already given to JUCE.
 */
#include "Range.h"

#include <cmath>

namespace quorindal
{
namespace
{
struct ByNormalisedPosition
{
    static int compareElements(const Range::Point& a, const Range::Point& b)
    {
        return a.normalised < b.normalised ? -1 : (b.normalised < a.normalised ? 1 : 0);
    }
};

/** Interpolates within [from, to]; a segment of no width answers its start instead of dividing by 0. */
double interpolate(double x, double fromX, double toX, double fromY, double toY)
{
    const auto width = toX - fromX;
    // Two points at one position, such as (0.5, 5) and (0.5, 9), answer 5.
    if (width == 0.0)
        return fromY;
    return fromY + (x - fromX) * (toY - fromY) / width;
}
} // namespace

Range::Range(double start, double end)
{
    points.add({0.0, start});
    points.add({1.0, end});
}

void Range::addPoint(double normalised, double real)
{
    ByNormalisedPosition comparator;
    // A point at a position that is already taken is inserted too, not merged.
    points.addSorted(comparator, {normalised, real});
}

// Both conversions run on the audio thread whenever a host moves a parameter: they walk the points
// through plain pointers, without the array's checked element access.
float Range::toReal(double normalised) const
{
    const Point* const first = points.begin();
    const Point* const end = points.end();
    // The constructor always adds two points, so first and end[-1] exist here.
    if (std::isnan(normalised))
        return static_cast<float>(first->real);

    // With points (0, 20), (0.5, 200) and (1, 20000), position 0.75 stops at the last point and
    // gives 200 + 0.25 × 19800 / 0.5 = 10100.
    for (const Point* point = first + 1; point < end; ++point)
        if (normalised <= point->normalised)
        {
            const Point& before = point[-1];
            // This happens only on the first segment, for a position below the first point.
            if (normalised < before.normalised)
                return static_cast<float>(before.real); // below the first point
            return static_cast<float>(
                interpolate(normalised, before.normalised, point->normalised, before.real, point->real));
        }

    // No point reached the position, so it lies above the last point.
    return static_cast<float>(end[-1].real);
}

float Range::toNormalised(double real) const
{
    if (points.size() < 2 || std::isnan(real))
        return 0.0f;

    const Point* const first = points.begin();
    const Point* const end = points.end();
    // Clamping to the first and last real values relies on the reals rising. With the points
    // above, 1000 gives 0.5 + 800 × 0.5 / 19800 ≈ 0.5202.
    const auto v = juce::jlimit(first->real, end[-1].real, real);
    for (const Point* point = first + 1; point < end; ++point)
        if (v <= point->real)
            return static_cast<float>(
                interpolate(v, point[-1].real, point->real, point[-1].normalised, point->normalised));

    return 0.0f;
}

juce::NormalisableRange<float> Range::getNormalisableRange() const
{
    return juce::NormalisableRange<float>(
        static_cast<float>(points.getFirst().real), static_cast<float>(points.getLast().real),
        getFromNormalToRealFunction(*this), getFromRealToNormalFunction(*this));
}

ValueRemapFunction getFromNormalToRealFunction(const Range& range)
{
    // JUCE's range start and end arguments are ignored; only the captured breakpoints decide.
    return [range](float, float, float normalised) { return range.toReal(normalised); };
}

ValueRemapFunction getFromRealToNormalFunction(const Range& range)
{
    return [range](float, float, float real) { return range.toNormalised(real); };
}
} // namespace quorindal
