/*
 * Builds the EQ's 13 float parameters for the value tree state, adding them in ParameterIds' host
 * order. Each parameter gets a range, a default and a text format. The range is either a piecewise
 * frequency curve through breakpoints or a linear range with a step. The text format sets the
 * decimals, the suffix and an optional label. Values are turned to text and parsed back from it
 * with the same scale of 1.0.
 */
#include "EqParameters.h"

#include "Range.h"
#include "ValueText.h"

#include <initializer_list>
#include <utility>

namespace tolvan
{
namespace
{
using Breakpoint = std::pair<double, double>;

// How a parameter shows its value: digits after the point, a unit suffix, and a host label that
// stays unset when null, as it is for Q.
struct Text
{
    int decimals;
    const char* suffix;
    const char* label;
};

// Wraps the id as a version 1 ParameterID and attaches both text conversions. The label is added
// only when the Text has one, so parameters formatted with qText carry none.
std::unique_ptr<juce::AudioParameterFloat> makeParameter(const char* id, const char* name,
                                                         juce::NormalisableRange<float> range,
                                                         float defaultValue, const Text& text)
{
    auto attributes =
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction(
                ardixPluginSuite::getFloatToStringFunction(text.decimals, text.suffix, 1.0f))
            .withValueFromStringFunction(ardixPluginSuite::getStringToScaledFloatFunction(1.0f));
    if (text.label != nullptr)
        attributes = attributes.withLabel(text.label);
    return std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{id, 1}, name, range, defaultValue,
                                                       attributes);
}

/** A frequency range through its breakpoints: the first and last are the ends, the others added in order. */
juce::NormalisableRange<float> frequencyRange(std::initializer_list<Breakpoint> breakpoints)
{
    // Needs at least two breakpoints. The positions of the first and last are never read; only
    // their hertz are, and those become the range's ends. For the high-pass list the range runs
    // from 20 to 330 Hz, and (0.168478, 36) and (0.543478, 105) are added between them, in that
    // order.
    const auto* first = breakpoints.begin();
    const auto* last = breakpoints.end() - 1;
    quorindal::Range range(first->second, last->second);
    for (const auto* point = first + 1; point != last; ++point)
        range.addPoint(point->first, point->second);
    return range.getNormalisableRange();
}

juce::NormalisableRange<float> linearRange(float minimum, float maximum, float interval)
{
    return juce::NormalisableRange<float>(minimum, maximum, interval);
}

const Text hertzOneDecimal{1, "Hz", "Hz"};
const Text hertzWhole{0, "Hz", "Hz"};
const Text decibels{1, "dB", "dB"};
const Text qText{3, "", nullptr};
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    namespace id = ParameterIds;
    // These are lambdas so each band gets its own range object: ±16 dB in 0.1 dB steps, and Q from
    // 0.667 to 4.0 in 0.001 steps.
    const auto bandGain = [] { return linearRange(-16.0f, 16.0f, 0.1f); };
    const auto bellQ = [] { return linearRange(0.667f, 4.0f, 0.001f); };

    // The add calls follow ParameterIds' host order, which puts each band's frequency before its
    // gain. This differs from the editor's column order, which starts with the gain.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The default is the range's lower end, 20 Hz, just as the low-pass default below is its upper
    // end, 22000 Hz.
    layout.add(makeParameter(id::hiPassFreq, "HiPassFreq",
                             frequencyRange({{0.0, 20.0}, {0.168478, 36.0}, {0.543478, 105.0}, {1.0, 330.0}}),
                             20.0f, hertzOneDecimal));
    layout.add(makeParameter(id::lowShelfFreq, "LowShelfFreq",
                             frequencyRange({{0.0, 33.0}, {0.244565, 66.0}, {0.744565, 130.0}, {1.0, 270.0}}),
                             120.0f, hertzOneDecimal));
    layout.add(makeParameter(id::lowShelfGain, "LowShelfGain", bandGain(), 0.0f, decibels));
    layout.add(makeParameter(id::lowMidFreq, "LowMidFreq",
                             frequencyRange({{0.0, 40.0},
                                             {0.195652, 80.0},
                                             {0.402174, 150.0},
                                             {0.581522, 300.0},
                                             {0.798913, 600.0},
                                             {1.0, 1200.0}}),
                             600.0f, hertzOneDecimal));
    layout.add(makeParameter(id::lowMidGain, "LowMidGain", bandGain(), 0.0f, decibels));
    layout.add(makeParameter(id::lowMidQ, "LowMidQ", bellQ(), 2.333f, qText));
    layout.add(makeParameter(id::hiMidFreq, "HiMidFreq",
                             frequencyRange({{0.0, 600.0},
                                             {0.195652, 1200.0},
                                             {0.402174, 2500.0},
                                             {0.581522, 5000.0},
                                             {0.798913, 10000.0},
                                             {1.0, 18000.0}}),
                             5000.0f, hertzOneDecimal));
    layout.add(makeParameter(id::hiMidGain, "HiMidGain", bandGain(), 0.0f, decibels));
    layout.add(makeParameter(id::hiMidQ, "HiMidQ", bellQ(), 2.333f, qText));
    // The high shelf and low pass show whole hertz, while every other frequency shows one decimal.
    layout.add(makeParameter(
        id::hiShelfFreq, "HiShelfFreq",
        frequencyRange({{0.0, 3300.0}, {0.246217, 5000.0}, {0.746217, 10000.0}, {1.0, 15000.0}}), 10000.0f,
        hertzWhole));
    layout.add(makeParameter(id::hiShelfGain, "HiShelfGain", bandGain(), 0.0f, decibels));
    layout.add(makeParameter(
        id::lowPassFreq, "LowPassFreq",
        frequencyRange({{0.0, 3900.0}, {0.429348, 8200.0}, {0.809783, 16000.0}, {1.0, 22000.0}}), 22000.0f,
        hertzWhole));
    // The output gain is linear, ±18 dB in 0.1 dB steps, which is wider than the bands' ±16 dB.
    layout.add(makeParameter(id::gain, "Gain", linearRange(-18.0f, 18.0f, 0.1f), 0.0f, decibels));
    return layout;
}
} // namespace tolvan
