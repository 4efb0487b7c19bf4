/*
 * Checks the compressor's parameter layout through a bare tree owner: the ids, names, types,
 * ranges, defaults and texts of its nine parameters, the piecewise mapping of the ratio knob, how
 * set values snap to each step, and how values and text convert in both directions. Gtest builds a
 * new fixture for each test, so each test starts from the layout's defaults. Within a test, values
 * set through CompressorTree::set carry over from one case to the next.
 */
#include "CompressorTree.h"

#include <gtest/gtest.h>

namespace
{
// Owns the parameter tree; because each test gets a fresh fixture, no setting leaks from one test
// into another.
class CompressorParametersTest : public testing::Test
{
protected:
    CompressorTree owner;
};

TEST_F(CompressorParametersTest, NineParametersInHostOrderWithRangesDefaultsAndTexts)
{
    // One row per parameter, in host order. Start, end and interval are real values; the three
    // texts are what the host shows at the default, at normalised 0 and at normalised 1.
    struct Expected
    {
        const char* id;
        const char* name;
        bool isSwitch;
        float start, end, interval, defaultValue;
        const char* label;
        const char* defaultText;
        const char* minimumText;
        const char* maximumText;
        bool automatable;
    };
    // The two switches use the range 0..1 with a step of 1; the ratio's interval of 0 makes it
    // continuous.
    const Expected expected[] = {
        {"inputGain", "InputGain", false, -18.0f, 18.0f, 0.1f, 0.0f, "dB", "0.0dB", "-18.0dB", "18.0dB",
         true},
        {"threshold", "Threshold", false, -50.0f, -10.0f, 0.5f, -10.0f, "dB", "-10.0dB", "-50.0dB", "-10.0dB",
         true},
        {"ratio", "Ratio", false, 1.5f, 50.0f, 0.0f, 1.5f, ":1", "1.5:1", "1.5:1", "50.0:1", true},
        {"attack", "Attack", false, 0.0f, 1.0f, 0.01f, 0.5f, "s", "0.50s", "0.00s", "1.00s", true},
        {"release", "Release", false, 0.1f, 4.0f, 0.02f, 1.0f, "s", "1.00s", "0.10s", "4.00s", true},
        {"autoRelease", "AutoRelease", true, 0.0f, 1.0f, 1.0f, 1.0f, "", "on", "off", "on", true},
        {"makeUpGain", "MakeUpGain", false, 0.0f, 40.0f, 0.05f, 0.0f, "dB", "0.00dB", "0.00dB", "40.00dB",
         true},
        {"ioMetering", "I/O Metering", true, 0.0f, 1.0f, 1.0f, 0.0f, "", "Input", "Input", "Output", false},
        {"blend", "Blend", false, 0.0f, 100.0f, 1.0f, 100.0f, "%", "100%", "0%", "100%", true},
    };

    const auto& parameters = owner.getParameters();
    // The count is checked first so that the loop below never indexes past the layout.
    ASSERT_EQ(parameters.size(), 9);
    for (int i = 0; i < 9; ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE(e.id);
        // Plain and switch parameters alike must be ranged, so this cast has to succeed before any
        // range is read.
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(parameters[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParameterID(), e.id);
        EXPECT_EQ(p->getVersionHint(), 1);
        EXPECT_EQ(p->getName(100), e.name);
        EXPECT_EQ(p->getLabel(), e.label);
        if (e.isSwitch)
            EXPECT_NE(dynamic_cast<juce::AudioParameterBool*>(p), nullptr);
        else
            EXPECT_NE(dynamic_cast<juce::AudioParameterFloat*>(p), nullptr);

        const auto& range = p->getNormalisableRange();
        EXPECT_EQ(range.start, e.start);
        EXPECT_EQ(range.end, e.end);
        EXPECT_FLOAT_EQ(range.interval, e.interval);
        // Every parameter has a skew of 1, the ratio included, so the ratio's curve tested below
        // does not come from the range's skew.
        EXPECT_EQ(range.skew, 1.0f);

        // getDefaultValue and getValue are normalised; converting them back lets each row hold the
        // value as a user reads it.
        EXPECT_FLOAT_EQ(p->convertFrom0to1(p->getDefaultValue()), e.defaultValue);
        EXPECT_FLOAT_EQ(p->convertFrom0to1(p->getValue()), e.defaultValue) << "starts at its default";
        EXPECT_EQ(p->getCurrentValueAsText(), e.defaultText);
        // Texts at 0 and 1 are the ends of the range, e.g. -18.0dB and 18.0dB for input gain.
        EXPECT_EQ(p->getText(0.0f, 100), e.minimumText);
        EXPECT_EQ(p->getText(1.0f, 100), e.maximumText);
        EXPECT_EQ(p->isAutomatable(), e.automatable);
    }
}

TEST_F(CompressorParametersTest, EachFifthOfTheRatioKnobCoversOneSegment)
{
    struct Point
    {
        float normalised;
        float ratio;
        const char* text;
    };
    // Each fifth of the knob covers one segment, linear inside it: 0-0.2 maps to 1.5-2, 0.2-0.4 to
    // 2-3, 0.4-0.6 to 3-5, 0.6-0.8 to 5-10 and 0.8-1 to 10-50. So 0.9 lands halfway at 30, and
    // 1.75 shows as 1.8:1 because the text has one decimal.
    const Point points[] = {
        {0.0f, 1.5f, "1.5:1"},   {0.1f, 1.75f, "1.8:1"},  {0.2f, 2.0f, "2.0:1"},   {0.3f, 2.5f, "2.5:1"},
        {0.4f, 3.0f, "3.0:1"},   {0.5f, 4.0f, "4.0:1"},   {0.6f, 5.0f, "5.0:1"},   {0.7f, 7.5f, "7.5:1"},
        {0.8f, 10.0f, "10.0:1"}, {0.9f, 30.0f, "30.0:1"}, {1.0f, 50.0f, "50.0:1"},
    };
    auto& ratio = owner.parameter(corvane::ParameterIds::ratio);
    for (const auto& point : points)
    {
        SCOPED_TRACE(point.normalised);
        EXPECT_NEAR(ratio.convertFrom0to1(point.normalised), point.ratio, 1e-5f);
        // The inverse is checked as well, to a tighter tolerance, so both directions agree at
        // every segment boundary.
        EXPECT_NEAR(ratio.convertTo0to1(point.ratio), point.normalised, 1e-6f);
        EXPECT_EQ(ratio.getText(point.normalised, 100), point.text);
    }
    EXPECT_EQ(ratio.getDefaultValue(), 0.0f) << "the default 1.5:1 sits at the bottom of the knob";
    // The step count equals the processor's default, as for any parameter without an interval.
    EXPECT_EQ(ratio.getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps()) << "continuous";
}

TEST_F(CompressorParametersTest, ValuesSnapToTheirSteps)
{
    struct Case
    {
        const char* id;
        float requested;
        float stored;
    };
    // Each value is stored at the nearest step counted from the range start. The threshold steps
    // by 0.5, so -20.3 goes to -20.5 (0.2 away) rather than -20.0 (0.3 away); release steps by
    // 0.02 from 0.1, so 1.005 goes to 1.0. Out-of-range requests clamp: 30 dB of input gain
    // becomes 18 and a threshold of 0 becomes -10.
    const Case cases[] = {
        {"inputGain", 1.234f, 1.2f}, {"threshold", -20.3f, -20.5f}, {"ratio", 2.345f, 2.345f},
        {"attack", 0.456f, 0.46f},   {"release", 1.005f, 1.0f},     {"makeUpGain", 1.234f, 1.25f},
        {"blend", 33.4f, 33.0f},     {"inputGain", 30.0f, 18.0f},   {"threshold", 0.0f, -10.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.id) + " " + juce::String(c.requested));
        // The request goes in as a normalised value, so the clamping and snapping happen inside
        // the parameter and not in this code.
        owner.set(c.id, c.requested);
        auto& p = owner.parameter(c.id);
        EXPECT_NEAR(p.convertFrom0to1(p.getValue()), c.stored, 1e-4f);
    }
}

// What a host shows for a value: the value snaps to its step first, so make-up 1.234 reads "1.25dB".
TEST_F(CompressorParametersTest, DisplayTexts)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    // Blend steps by 1, so 49.5 snaps to 50 and reads 50%. The ratio shows one decimal, so 12.34
    // reads 12.3:1, while make-up shows two.
    const Case cases[] = {
        {"attack", 0.5f, "0.50s"},        {"ratio", 2.0f, "2.0:1"},         {"makeUpGain", 1.35f, "1.35dB"},
        {"makeUpGain", 1.234f, "1.25dB"}, {"blend", 100.0f, "100%"},        {"blend", 49.5f, "50%"},
        {"threshold", -27.5f, "-27.5dB"}, {"inputGain", -18.0f, "-18.0dB"}, {"release", 0.1f, "0.10s"},
        {"ratio", 12.34f, "12.3:1"},      {"autoRelease", 1.0f, "on"},      {"autoRelease", 0.0f, "off"},
        {"ioMetering", 1.0f, "Output"},   {"ioMetering", 0.0f, "Input"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.id) + " " + juce::String(c.value));
        auto& p = owner.parameter(c.id);
        EXPECT_EQ(p.getText(p.convertTo0to1(c.value), 100), c.text);
    }
}

TEST_F(CompressorParametersTest, TypedTextParsesToValues)
{
    struct Case
    {
        const char* id;
        const char* text;
        float value;
    };
    // Text that matches nothing falls back to 0: "loud", the empty string, and "Output" typed into
    // auto release.
    const Case cases[] = {
        // The metering switch takes its own words in any case, then the built-in ones, then numbers.
        {"ioMetering", "output", 1.0f},
        {"ioMetering", "OUTPUT", 1.0f},
        {"ioMetering", "Output", 1.0f},
        {"ioMetering", "Input", 0.0f},
        {"ioMetering", "input", 0.0f},
        {"ioMetering", "yes", 1.0f},
        {"ioMetering", "1", 1.0f},
        {"ioMetering", "no", 0.0f},
        {"ioMetering", "7", 1.0f},
        {"ioMetering", "loud", 0.0f},
        {"ioMetering", "", 0.0f},
        // Auto release has only the built-in words.
        {"autoRelease", "ON", 1.0f},
        {"autoRelease", "true", 1.0f},
        {"autoRelease", "1", 1.0f},
        {"autoRelease", "off", 0.0f},
        {"autoRelease", "0", 0.0f},
        {"autoRelease", "", 0.0f},
        {"autoRelease", "Output", 0.0f},
        // Numbers with their units, a decimal comma, clamped to the range and snapped to the step.
        {"threshold", "-20.5dB", -20.5f},
        {"threshold", "-20,5 dB", -20.5f},
        {"inputGain", "3", 3.0f},
        {"inputGain", "30dB", 18.0f},
        {"attack", "0.50s", 0.5f},
        {"release", "2 s", 2.0f},
        {"makeUpGain", "1.23dB", 1.25f},
        {"blend", "50%", 50.0f},
        {"blend", "abc", 0.0f},
        // The ratio's own suffix must not add a digit.
        {"ratio", "4.0:1", 4.0f},
        {"ratio", "4:1", 4.0f},
        {"ratio", "10:1", 10.0f},
        {"ratio", "2.5", 2.5f},
        {"ratio", "100:1", 50.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.id) + " \"" + c.text + "\"");
        auto& p = owner.parameter(c.id);
        // getValueForText returns a normalised value; converting it back lets clamping and
        // snapping be checked in real units, e.g. "30dB" of input gain lands on 18.
        EXPECT_NEAR(p.convertFrom0to1(p.getValueForText(c.text)), c.value, 1e-4f);
    }
}
} // namespace
