#pragma once

#include "PluginFilter.h"

namespace fixture
{
/** A test-only product on the shell: three parameters and a gain engine, no editor. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
std::unique_ptr<ardixPluginSuite::AudioProcessor> createEngine(ardixPluginSuite::PluginFilter& filter);

/** Multiplies by the "gain" parameter (dB) and negates when "invert" is on; bypassed, leaves the audio alone.
 */
class GainEngine : public ardixPluginSuite::AudioProcessor
{
public:
    GainEngine(juce::AudioProcessorValueTreeState& parameters, double sampleRate, int32_t blockSize,
               int32_t numChannels);

    void process(juce::AudioBuffer<double>& buffer) override;
    void processBypassed(juce::AudioBuffer<double>&) override {}

private:
    std::atomic<float>& gainDecibels;
    std::atomic<float>& invert;
};
} // namespace fixture
