/*
 * Checks the taper and display delegates, which answer AAX queries by asking the wrapped
 * controller for ranges, value texts and parsed values; DelegateFixture takes that controller from
 * a WrappedFixture.
 */
#include "WrappedFixture.h"

#include "AAXWrapperDisplayDelegate.h"
#include "AAXWrapperTaperDelegate.h"

using namespace aaxtest;

namespace
{
struct DelegateFixture : testing::Test
{
    WrappedFixture fixture;
    Steinberg::Vst::IEditController* controller() { return fixture.wrapper->GetController(); }
};
} // namespace

TEST_F(DelegateFixture, TaperMapsThroughTheControllerAndConstrainsToItsRange)
{
    // Parameter 1 runs from 33 to 270; 0.5 maps to (33 + 270) / 2 = 151.5 and back, and values
    // outside the range are clamped to its ends.
    const AAXWrapperTaperDelegate<double> taper(controller(), 1);
    EXPECT_DOUBLE_EQ(taper.GetMinimumValue(), 33.0);
    EXPECT_DOUBLE_EQ(taper.GetMaximumValue(), 270.0);
    EXPECT_DOUBLE_EQ(taper.ConstrainRealValue(500.0), 270.0);
    EXPECT_DOUBLE_EQ(taper.ConstrainRealValue(-1.0), 33.0);
    EXPECT_DOUBLE_EQ(taper.ConstrainRealValue(100.0), 100.0);
    EXPECT_DOUBLE_EQ(taper.NormalizedToReal(0.5), 151.5);
    EXPECT_DOUBLE_EQ(taper.RealToNormalized(151.5), 0.5);

    // The clone answers as the original does, mapping 1.0 to the maximum.
    std::unique_ptr<AAX_ITaperDelegate<double>> copy(taper.Clone());
    EXPECT_DOUBLE_EQ(copy->NormalizedToReal(1.0), 270.0);
}

TEST_F(DelegateFixture, TextIsValueBlankUnitsAndTheShortFormDropsTheBlank)
{
    struct Case
    {
        Steinberg::Vst::ParamID id;
        double value;
        const char* text;
        const char* shortText;
    };
    // Parameter 5 has no unit, so both forms agree; the others have a blank between value and unit
    // only in the full form, and the length 2 asked for the short form does not cut the text.
    const Case cases[] = {
        {0, 20.0, "20.0 Hz", "20.0Hz"},
        {5, 2.333, "2.333", "2.333"},
        {12, -3.5, "-3.5 dB", "-3.5dB"},
    };
    for (const Case& c : cases)
    {
        const AAXWrapperDisplayDelegate<double> display(controller(), c.id);
        AAX_CString text;
        ASSERT_TRUE(display.ValueToString(c.value, &text)) << c.id;
        EXPECT_EQ(text.StdString(), c.text);
        ASSERT_TRUE(display.ValueToString(c.value, 2, &text)) << c.id;
        EXPECT_EQ(text.StdString(), c.shortText) << "the limit is not applied";
    }
}

TEST_F(DelegateFixture, NoTextFromTheControllerKeepsTheOldText)
{
    // Parameter 99 is unknown to the controller, so ValueToString fails and the caller's text
    // stays.
    const AAXWrapperDisplayDelegate<double> display(controller(), 99);
    AAX_CString text("kept");
    EXPECT_FALSE(display.ValueToString(1.0, &text));
    EXPECT_EQ(text.StdString(), "kept");
}

TEST_F(DelegateFixture, ParsesThroughTheControllerAndFailsToZero)
{
    const AAXWrapperDisplayDelegate<double> display(controller(), 1);
    double value = -1.0;
    ASSERT_TRUE(display.StringToValue(AAX_CString("200"), &value));
    EXPECT_NEAR(value, 200.0, 1e-9);
    value = -1.0;
    // A text the controller cannot parse fails and overwrites the caller's -1.0 with 0.0.
    EXPECT_FALSE(display.StringToValue(AAX_CString("loud"), &value));
    EXPECT_EQ(value, 0.0);
    // A text far longer than the controller takes is cut, not overrun.
    EXPECT_TRUE(display.StringToValue(AAX_CString(std::string(5000, '1')), &value));
}
