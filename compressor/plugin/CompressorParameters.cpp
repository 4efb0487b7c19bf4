/*
 * Builds the compressor's nine host parameters. makeFloat gives each knob the shared value-to-text
 * formatter, with its own decimals and unit, and makeSwitch gives each switch its on/off texts and
 * the strings it reads back. createParameterLayout adds them in the order ParameterIds calls host
 * order. Ratio is the only parameter with a segmented range and its own parser.
 */
#include "CompressorParameters.h"

#include "BoolText.h"
#include "Range.h"
#include "ValueText.h"

#include <utility>

namespace corvane
{
namespace
{
std::unique_ptr<juce::AudioParameterFloat> makeFloat(
    const char* id, const char* name, juce::NormalisableRange<float> range, float defaultValue, int decimals,
    const char* suffix,
    ardixPluginSuite::TextToValueFunction parse = ardixPluginSuite::getStringToScaledFloatFunction(1.0f))
{
    // The suffix is both appended to the displayed text and used as the label, so the unit shows
    // in both places.
    return std::make_unique<juce::AudioParameterFloat>(
        juce::ParameterID{id, 1}, name, range, defaultValue,
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction(ardixPluginSuite::getFloatToStringFunction(decimals, suffix, 1.0f))
            .withValueFromStringFunction(std::move(parse))
            .withLabel(suffix));
}

// The ratio's suffix holds a digit, which the shared parser would keep: its own text "4.0:1" would read
// 4.01 and a typed "4:1" 41. Only the part before the colon is the number.
ardixPluginSuite::TextToValueFunction parseRatio()
{
    // The shared parser is captured by value, so each call gives the ratio its own copy. Text
    // without a colon comes back whole, so a typed "4" still reads 4.
    return [parse = ardixPluginSuite::getStringToScaledFloatFunction(1.0f)](const juce::String& text)
    { return parse(text.upToFirstOccurrenceOf(":", false, false)); };
}

// The automatable flag is passed straight through; the metering switch uses it to stay out of
// automation.
std::unique_ptr<juce::AudioParameterBool> makeSwitch(const char* id, const char* name, bool defaultValue,
                                                     const char* onText, const char* offText,
                                                     const juce::StringArray& trueStrings,
                                                     const juce::StringArray& falseStrings, bool automatable)
{
    return std::make_unique<juce::AudioParameterBool>(
        juce::ParameterID{id, 1}, name, defaultValue,
        juce::AudioParameterBoolAttributes()
            .withStringFromValueFunction(ardixPluginSuite::getBoolToStringFunction(onText, offText))
            .withValueFromStringFunction(ardixPluginSuite::getStringToBoolFunction(trueStrings, falseStrings))
            .withAutomatable(automatable));
}

// The range starts at 1.5, the ratio's default, so a fresh knob sits at position 0.
juce::NormalisableRange<float> ratioRange()
{
    // Each fifth of the knob covers one segment: 1.5-2, 2-3, 3-5, 5-10 and 10-50.
    quorindal::Range range(1.5, 50.0);
    range.addPoint(0.2, 2.0);
    range.addPoint(0.4, 3.0);
    range.addPoint(0.6, 5.0);
    range.addPoint(0.8, 10.0);
    return range.getNormalisableRange();
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    namespace id = ParameterIds;
    using Linear = juce::NormalisableRange<float>;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Threshold's default of -10 dB is the top of its range. The step sizes are the knobs'
    // resolutions, for example 0.1 dB for input gain and 0.01 s for attack.
    layout.add(makeFloat(id::inputGain, "InputGain", Linear(-18.0f, 18.0f, 0.1f), 0.0f, 1, "dB"));
    layout.add(makeFloat(id::threshold, "Threshold", Linear(-50.0f, -10.0f, 0.5f), -10.0f, 1, "dB"));
    layout.add(makeFloat(id::ratio, "Ratio", ratioRange(), 1.5f, 1, ":1", parseRatio()));
    layout.add(makeFloat(id::attack, "Attack", Linear(0.0f, 1.0f, 0.01f), 0.5f, 2, "s"));
    layout.add(makeFloat(id::release, "Release", Linear(0.1f, 4.0f, 0.02f), 1.0f, 2, "s"));
    layout.add(makeSwitch(id::autoRelease, "AutoRelease", true, "on", "off", {}, {}, true));
    layout.add(makeFloat(id::makeUpGain, "MakeUpGain", Linear(0.0f, 40.0f, 0.05f), 0.0f, 2, "dB"));
    // The metering switch reads "Output" and "Input", its own texts, back as on and off.
    layout.add(
        makeSwitch(id::ioMetering, "I/O Metering", false, "Output", "Input", {"Output"}, {"Input"}, false));
    layout.add(makeFloat(id::blend, "Blend", Linear(0.0f, 100.0f, 1.0f), 100.0f, 0, "%"));
    return layout;
}
} // namespace corvane
