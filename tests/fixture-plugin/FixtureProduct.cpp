/*
 * Defines a small test plugin from three parameters, gain in dB, frequency and an invert switch,
 * and an engine that multiplies each buffer by the gain, negated when invert is on.
 * createParameterLayout must build the parameters before createEngine runs, since the engine looks
 * them up by ID.
 */
#include "FixtureProduct.h"

namespace fixture
{
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Gain runs from -24 dB to 24 dB in 0.5 dB steps, starting at 0 dB.
    layout.add(std::make_unique<juce::AudioParameterFloat>(
        juce::ParameterID{"gain", 1}, "Gain", juce::NormalisableRange<float>(-24.0f, 24.0f, 0.5f), 0.0f,
        juce::AudioParameterFloatAttributes().withLabel("dB")));
    layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"frequency", 1}, "Frequency",
                                                           juce::NormalisableRange<float>(20.0f, 20000.0f),
                                                           1000.0f));
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"invert", 1}, "Invert", false));
    return layout;
}

std::unique_ptr<ardixPluginSuite::AudioProcessor> createEngine(ardixPluginSuite::PluginFilter& filter)
{
    // Sized for the larger of the input and output channel counts.
    return std::make_unique<GainEngine>(
        filter.getValueTreeState(), filter.getSampleRate(), filter.getBlockSize(),
        std::max(filter.getTotalNumInputChannels(), filter.getTotalNumOutputChannels()));
}

GainEngine::GainEngine(juce::AudioProcessorValueTreeState& parameters, double sampleRate, int32_t blockSize,
                       int32_t numChannels)
    : AudioProcessor(sampleRate, blockSize, numChannels),
      gainDecibels(*parameters.getRawParameterValue("gain")),
      invert(*parameters.getRawParameterValue("invert"))
{
}

void GainEngine::process(juce::AudioBuffer<double>& buffer)
{
    // Example: -6 dB gives a factor of about 0.501.
    auto gain = static_cast<double>(juce::Decibels::decibelsToGain(gainDecibels.load()));
    // The bool parameter's raw value is 0 or 1, and 0.5 splits the two.
    if (invert.load() >= 0.5f)
        gain = -gain;
    buffer.applyGain(gain);
}
} // namespace fixture
