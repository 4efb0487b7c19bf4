/*
 * Checks the EQ's parameter layout once a bare processor owns it. It covers thirteen float
 * parameters in host order with their IDs, names, defaults, default texts and units, the mapping
 * between normalised and real values at known points, and how values turn into text and text back
 * into values. Every check finds its parameter by position through parameter(), so the layout's
 * order is itself under test.
 */
#include "EqParameters.h"
#include "ParameterTreeOwner.h"

#include <gtest/gtest.h>

namespace
{
class EqParametersTest : public testing::Test
{
protected:
    // Finds a parameter by its position in the processor's list, which keeps the layout's order,
    // and expects each one to be an AudioParameterFloat.
    juce::AudioParameterFloat& parameter(int index) const
    {
        return *dynamic_cast<juce::AudioParameterFloat*>(processor->getParameters()[index]);
    }

    // The layout hands its parameters to a processor; a bare one is enough to own them.
    std::unique_ptr<testsupport::ParameterTreeOwner> processor =
        std::make_unique<testsupport::ParameterTreeOwner>(tolvan::createParameterLayout());
};

TEST_F(EqParametersTest, ThirteenFloatsInHostOrderWithTheirDefaultsAndTexts)
{
    struct Expected
    {
        const char* id;
        const char* name;
        float defaultValue;
        const char* defaultText;
        const char* label;
    };
    const Expected expected[] = {
        {"hiPassFreq", "HiPassFreq", 20.0f, "20.0Hz", "Hz"},
        {"lowShelfFreq", "LowShelfFreq", 120.0f, "120.0Hz", "Hz"},
        {"lowShelfGain", "LowShelfGain", 0.0f, "0.0dB", "dB"},
        {"lowMidFreq", "LowMidFreq", 600.0f, "600.0Hz", "Hz"},
        {"lowMidGain", "LowMidGain", 0.0f, "0.0dB", "dB"},
        {"lowMidQ", "LowMidQ", 2.333f, "2.333", ""},
        {"hiMidFreq", "HiMidFreq", 5000.0f, "5000.0Hz", "Hz"},
        {"hiMidGain", "HiMidGain", 0.0f, "0.0dB", "dB"},
        {"hiMidQ", "HiMidQ", 2.333f, "2.333", ""},
        {"hiShelfFreq", "HiShelfFreq", 10000.0f, "10000Hz", "Hz"},
        {"hiShelfGain", "HiShelfGain", 0.0f, "0.0dB", "dB"},
        {"lowPassFreq", "LowPassFreq", 22000.0f, "22000Hz", "Hz"},
        {"gain", "Gain", 0.0f, "0.0dB", "dB"},
    };
    ASSERT_EQ(processor->getParameters().size(), 13);
    for (int i = 0; i < 13; ++i)
    {
        auto& p = parameter(i);
        EXPECT_EQ(p.getParameterID(), expected[i].id);
        // Every parameter carries version hint 1.
        EXPECT_EQ(p.getVersionHint(), 1);
        // A maximum length of 100 is long enough that no name is shortened.
        EXPECT_EQ(p.getName(100), expected[i].name);
        EXPECT_FLOAT_EQ(p.get(), expected[i].defaultValue) << expected[i].id;
        // Frequencies of 10000 Hz and above print without a decimal ("10000Hz"), lower ones with
        // one ("5000.0Hz").
        EXPECT_EQ(p.getCurrentValueAsText(), expected[i].defaultText);
        EXPECT_EQ(p.getLabel(), expected[i].label);
    }
}

TEST_F(EqParametersTest, FrequenciesFollowTheirBreakpoints)
{
    struct Case
    {
        int index;
        float normalised;
        float real;
    };
    // For hiPassFreq (20..330 Hz) the middle of the range maps to 97 Hz, not to the geometric mean
    // of about 81 Hz, so the mapping is not one log curve.
    const Case cases[] = {
        {0, 0.0f, 20.0f},        {0, 0.5f, 97.0f},         {0, 1.0f, 330.0f},    {3, 0.798913f, 600.0f},
        {6, 0.581522f, 5000.0f}, {9, 0.746217f, 10000.0f}, {11, 1.0f, 22000.0f}, {11, 0.429348f, 8200.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(parameter(c.index).convertFrom0to1(c.normalised), c.real, c.real * 1e-5f)
            << parameter(c.index).getParameterID() << " at " << c.normalised;
    EXPECT_NEAR(parameter(1).convertTo0to1(120.0f), 0.66644f, 1e-5f);
}

TEST_F(EqParametersTest, TextsAndTypedValues)
{
    // Casts to the base class to reach getText and getValueForText, which work on normalised
    // values and are not public in AudioParameterFloat.
    const auto text = [this](int index, float normalised)
    { return static_cast<juce::AudioProcessorParameter&>(parameter(index)).getText(normalised, 100); };
    const auto valueForText = [this](int index, const char* typed)
    { return static_cast<juce::AudioProcessorParameter&>(parameter(index)).getValueForText(typed); };
    EXPECT_EQ(text(2, parameter(2).convertTo0to1(-3.5f)), "-3.5dB");
    // Parsing accepts a comma as the decimal mark and a space before the unit: "1,5 dB" reads as
    // 1.5 dB.
    EXPECT_EQ(valueForText(12, "1,5 dB"), parameter(12).convertTo0to1(1.5f));
    // The word "none" reads as 0 dB.
    EXPECT_EQ(valueForText(4, "none"), parameter(4).convertTo0to1(0.0f));
    EXPECT_EQ(text(9, 1.0f), "15000Hz");
    // Gains snap to tenths of a dB, Q to thousandths.
    EXPECT_FLOAT_EQ(parameter(2).convertFrom0to1(parameter(2).convertTo0to1(3.14159f)), 3.1f);
    EXPECT_FLOAT_EQ(parameter(5).convertFrom0to1(parameter(5).convertTo0to1(1.23456f)), 1.235f);
}
} // namespace
