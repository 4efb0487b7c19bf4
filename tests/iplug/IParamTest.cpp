/*
 * Checks the parameter record: its fresh defaults, InitDouble and InitBool, and how a normalised
 * 0..1 value maps to a plain value, either through a power shape or through sorted mapping points.
 * It also covers how SetNormalized, Constrain and GetNormalized clamp and round, the display texts
 * that hide the unit label, and the checked truncation to int32. GoogleTest builds a fresh fixture
 * and IParam for every case, so no state passes from one case to the next.
 */
#include "IParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Step size given to InitDouble and the number of decimals the display should then use.
struct PrecisionCase
{
    double step;
    int expectedPrecision;
};

class IParamPrecisionTest : public ::testing::TestWithParam<PrecisionCase>
{
};

TEST_P(IParamPrecisionTest, DisplayPrecisionCountsTheDecimalsOfTheStep)
{
    IParam param;
    param.InitDouble("Gain", 0.0, -10.0, 10.0, GetParam().step, "dB");
    EXPECT_EQ(GetParam().expectedPrecision, param.GetDisplayPrecision());
}

// 0.25 and 0.125 need 2 and 3 decimals to show a whole step, while the tiny 1e-9 step stops at 6.
INSTANTIATE_TEST_SUITE_P(Steps, IParamPrecisionTest,
                         ::testing::Values(PrecisionCase{1.0, 0}, PrecisionCase{0.1, 1},
                                           PrecisionCase{0.01, 2}, PrecisionCase{0.25, 2},
                                           PrecisionCase{0.125, 3}, PrecisionCase{1e-9, 6}));

TEST(IParamTest, FreshRecordHasTheDocumentedDefaults)
{
    IParam param;
    EXPECT_EQ(IParam::kTypeNone, param.GetType());
    EXPECT_EQ(0.0, param.GetValue());
    EXPECT_EQ(0.0, param.GetMin());
    EXPECT_EQ(1.0, param.GetMax());
    EXPECT_EQ(1.0, param.GetStep());
    EXPECT_EQ(1.0, param.GetShape());
    EXPECT_TRUE(param.GetCanAutomate());
    EXPECT_FALSE(param.IsReadOnly());
}

TEST(IParamTest, InitDoubleDefinesTheRecord)
{
    IParam param;
    param.InitDouble("Frequency", 1000.0, 20.0, 20000.0, 0.1, "Hz", "ignored group", 0.0);
    EXPECT_EQ(IParam::kTypeDouble, param.GetType());
    EXPECT_STREQ("Frequency", param.GetName());
    EXPECT_STREQ("Hz", param.GetLabel());
    // The group argument passed above is not kept; the group stays empty.
    EXPECT_STREQ("", param.GetGroup());
    EXPECT_EQ(1000.0, param.GetValue());
    EXPECT_EQ(1000.0, param.GetDefault());
    EXPECT_EQ(20.0, param.GetMin());
    EXPECT_EQ(20000.0, param.GetMax());
    EXPECT_EQ(1.0, param.GetShape()); // shape 0 keeps the fresh record's 1.0
}

TEST(IParamTest, InitDoubleWidensAnEmptyRangeByOneStep)
{
    IParam param;
    // min and max are both 0, so max becomes min plus the step, 0 + 1.0 = 1.0.
    param.InitDouble("Switch", 0.0, 0.0, 0.0, 1.0);
    EXPECT_EQ(1.0, param.GetMax());
}

TEST(IParamTest, InitDoubleMeasuresTheRangeWithTheNewStep)
{
    // With the fresh record's step of 1.0 the range 0 .. 0.5 would be widened to 0 .. 1.
    IParam param;
    param.InitDouble("Blend", 0.5, 0.0, 0.5, 0.01);
    // The range is measured against the new step of 0.01, so 0.5 above the minimum is wide enough
    // and max stays.
    EXPECT_EQ(0.5, param.GetMax());
    EXPECT_EQ(0.01, param.GetStep());
}

TEST(IParamTest, LongNamesAreCutTo31Characters)
{
    IParam param;
    param.InitDouble("A name that is much longer than thirty-one characters", 0.0, 0.0, 1.0, 0.1,
                     "a label that is also far too long for the field");
    // 31 characters leave room for the terminator; the label is cut to the same length.
    EXPECT_EQ(31u, std::strlen(param.GetName()));
    EXPECT_EQ(31u, std::strlen(param.GetLabel()));
}

struct CurveCase
{
    double normalised;
    double plain;
};

class IParamShapeCurveTest : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(IParamShapeCurveTest, ShapeMapsBothWays)
{
    IParam param;
    // Range 0..100 with shape 2. The cases fit plain = 100 * n^2: 0.5 gives 25 and 0.1 gives 1,
    // and ToNormalizedParam maps each plain value back.
    param.InitDouble("Time", 0.0, 0.0, 100.0, 0.1, "ms", "", 2.0);
    EXPECT_NEAR(GetParam().plain, param.FromNormalizedParam(GetParam().normalised), 1e-9);
    EXPECT_NEAR(GetParam().normalised, param.ToNormalizedParam(GetParam().plain), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Shape2, IParamShapeCurveTest,
                         ::testing::Values(CurveCase{0.0, 0.0}, CurveCase{0.5, 25.0}, CurveCase{1.0, 100.0},
                                           CurveCase{0.1, 1.0}));

class IParamMappingCurveTest : public ::testing::TestWithParam<CurveCase>
{
protected:
    IParamMappingCurveTest()
    {
        // The mapping points, not the 20..20000 range, decide the curve: 0 to 20, 0.5 to 1000 and
        // 1 to 20000.
        param.InitDouble("Frequency", 1000.0, 20.0, 20000.0, 1.0, "Hz");
        // Added out of order: the points are kept sorted.
        param.AddMappingPoint(1.0, 20000.0);
        param.AddMappingPoint(0.0, 20.0);
        param.AddMappingPoint(0.5, 1000.0);
    }
    IParam param;
};

TEST_P(IParamMappingCurveTest, NormalisedToPlain)
{
    EXPECT_DOUBLE_EQ(GetParam().plain, param.FromNormalizedParam(GetParam().normalised));
}

// Between neighbouring points the value is linear. 0.25 lies halfway from 20 to 1000, giving 20 +
// 490 = 510, and 0.75 gives 1000 + 9500 = 10500. Inputs outside 0..1 stop at the end points.
INSTANTIATE_TEST_SUITE_P(Points, IParamMappingCurveTest,
                         ::testing::Values(CurveCase{0.0, 20.0}, CurveCase{0.25, 510.0},
                                           CurveCase{0.5, 1000.0}, CurveCase{0.75, 10500.0},
                                           CurveCase{1.0, 20000.0}, CurveCase{-0.5, 20.0},
                                           CurveCase{1.5, 20000.0}));

class IParamMappingInverseTest : public IParamMappingCurveTest
{
};

TEST_P(IParamMappingInverseTest, PlainToNormalised)
{
    EXPECT_DOUBLE_EQ(GetParam().normalised, param.ToNormalizedParam(GetParam().plain));
}

// Plain values below the first point or above the last map to 0 and 1, so 10 gives 0 and 30000
// gives 1.
INSTANTIATE_TEST_SUITE_P(Points, IParamMappingInverseTest,
                         ::testing::Values(CurveCase{0.0, 20.0}, CurveCase{0.25, 510.0},
                                           CurveCase{0.5, 1000.0}, CurveCase{0.0, 10.0},
                                           CurveCase{1.0, 30000.0}));

TEST(IParamTest, EqualMappingPointsKeepTheNewestFirst)
{
    IParam param;
    param.AddMappingPoint(0.5, 1.0);
    param.AddMappingPoint(0.5, 2.0);
    ASSERT_EQ(2, param.GetNMappingPoints());
    EXPECT_EQ(2.0, param.GetMappingPoint(0)->plain);
    EXPECT_EQ(1.0, param.GetMappingPoint(1)->plain);
    // An index past the last point gives null rather than reading beyond the list.
    EXPECT_EQ(nullptr, param.GetMappingPoint(2));
}

struct SetNormalizedCase
{
    double normalised;
    double expectedValue;
};

class IParamSetNormalizedTest : public ::testing::TestWithParam<SetNormalizedCase>
{
};

TEST_P(IParamSetNormalizedTest, StaysInsideTheRange)
{
    IParam param;
    param.InitDouble("Gain", 3.0, -16.0, 16.0, 0.1, "dB");
    param.SetNormalized(GetParam().normalised);
    EXPECT_DOUBLE_EQ(GetParam().expectedValue, param.GetValue());
}

// Range -16..16: the centre 0.5 gives 0. Values beyond 0..1 and both infinities stop at the ends,
// and NaN leaves the value at its 3.0 default.
INSTANTIATE_TEST_SUITE_P(Values, IParamSetNormalizedTest,
                         ::testing::Values(SetNormalizedCase{0.5, 0.0}, SetNormalizedCase{1.2, 16.0},
                                           SetNormalizedCase{-0.3, -16.0},
                                           SetNormalizedCase{std::numeric_limits<double>::quiet_NaN(), 3.0},
                                           SetNormalizedCase{std::numeric_limits<double>::infinity(), 16.0},
                                           SetNormalizedCase{-std::numeric_limits<double>::infinity(),
                                                             -16.0}));

TEST(IParamTest, SetNormalizedDoesNotRoundADoubleParameterToItsStep)
{
    IParam param;
    param.InitDouble("Gain", 0.0, 0.0, 1.0, 0.5);
    // With step 0.5 the nearest positions would be 0 and 0.5, yet 0.3 is kept exactly.
    param.SetNormalized(0.3);
    EXPECT_DOUBLE_EQ(0.3, param.GetValue());
}

TEST(IParamTest, SwitchLandsOnAPositionWhateverComesIn)
{
    IParam param;
    param.InitBool("AutoRelease", true);
    EXPECT_EQ(IParam::kTypeBool, param.GetType());
    EXPECT_EQ(1.0, param.GetDefault());
    EXPECT_EQ(0.0, param.GetMin());
    EXPECT_EQ(1.0, param.GetMax());
    EXPECT_EQ(0, param.GetDisplayPrecision());

    // A switch rounds to the nearer position, with 0.5 going up. Constrain clamps 12 to 1 and
    // sends NaN to 0.
    param.SetNormalized(0.3);
    EXPECT_EQ(0.0, param.GetValue());
    param.SetNormalized(0.5);
    EXPECT_EQ(1.0, param.GetValue());
    EXPECT_EQ(0.0, param.Constrain(0.49));
    EXPECT_EQ(1.0, param.Constrain(0.7));
    EXPECT_EQ(1.0, param.Constrain(12.0));
    EXPECT_EQ(0.0, param.Constrain(std::numeric_limits<double>::quiet_NaN()));
}

TEST(IParamTest, GetNormalizedClampsThePlainValueFirst)
{
    IParam param;
    param.InitDouble("Time", 0.0, 0.0, 100.0, 0.1, "ms", "", 2.0);
    EXPECT_DOUBLE_EQ(1.0, param.GetNormalized(250.0));
    EXPECT_DOUBLE_EQ(0.0, param.GetNormalized(-5.0)); // unclamped, shape 2 would give NaN
    param.SetValue(25.0);
    // 25 = 100 * 0.5^2, so the current value normalises back to 0.5.
    EXPECT_DOUBLE_EQ(0.5, param.GetNormalized());
}

TEST(IParamTest, LabelForHostIsEmptyWhileADisplayTextShows)
{
    IParam param;
    param.InitDouble("Release", 0.0, 0.0, 100.0, 1.0, "ms");
    // The display text at 0 stands in for the value 0, so the host gets no unit label while that
    // text shows.
    param.SetDisplayText(0, "Auto");
    param.SetDisplayText(50, "");
    EXPECT_STREQ("", param.GetLabelForHost());
    param.SetValue(0.9); // truncates to 0
    EXPECT_STREQ("", param.GetLabelForHost());
    param.SetValue(50.0); // an empty display text does not count
    EXPECT_STREQ("ms", param.GetLabelForHost());
    param.SetValue(1e300); // outside int32: no display text, no undefined cast
    EXPECT_STREQ("ms", param.GetLabelForHost());
    param.SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_STREQ("ms", param.GetLabelForHost());
}

TEST(IParamTest, DisplayTextsAreListedInOrder)
{
    IParam param;
    // Texts are listed in the order they were set, not sorted by value, so index 0 is the text for
    // 1.
    param.SetDisplayText(1, "On");
    param.SetDisplayText(0, "Off");
    int32_t value = -1;
    ASSERT_EQ(2, param.GetNDisplayTexts());
    EXPECT_STREQ("On", param.GetDisplayText(0, &value));
    EXPECT_EQ(1, value);
    EXPECT_STREQ("Off", param.GetDisplayText(1, &value));
    EXPECT_EQ(0, value);
    EXPECT_EQ(nullptr, param.GetDisplayText(2, &value));
    // -0.99 truncates toward zero to 0, which has the text Off.
    EXPECT_STREQ("Off", param.GetDisplayTextForValue(-0.99));
}

TEST(IParamTest, TruncateToInt32RefusesWhatDoesNotFit)
{
    int32_t v = 0;
    EXPECT_TRUE(IParam::TruncateToInt32(-2.7, &v));
    EXPECT_EQ(-2, v);
    // Truncation toward zero keeps 2147483647.5 inside int32. 2147483648 and -2147483649 lie one
    // past either end and are refused, as is NaN.
    EXPECT_TRUE(IParam::TruncateToInt32(2147483647.5, &v));
    EXPECT_EQ(2147483647, v);
    EXPECT_FALSE(IParam::TruncateToInt32(2147483648.0, &v));
    EXPECT_FALSE(IParam::TruncateToInt32(-2147483649.0, &v));
    EXPECT_FALSE(IParam::TruncateToInt32(std::numeric_limits<double>::quiet_NaN(), &v));
}
} // namespace
