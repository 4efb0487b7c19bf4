#pragma once

#include "AudioProcessor.h"
#include "MeteringEnvelope.h"
#include "OutputGainSlew.h"

#include "CHighShelf.h"
#include "CHighpass.h"
#include "CLowShelf.h"
#include "CLowpass.h"
#include "CParametric.h"
#include "StereoBandChain.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace ardixPluginSuite
{
class PluginFilter;
}

namespace tolvan
{
/** The VST3 EQ's engine: six bands on up to two channels, a slewing output gain and the output meter.

    A new engine starts settled at the parameters' current values; later changes ramp and glide. */
class MainProcessor : public ardixPluginSuite::AudioProcessor,
                      public juce::AudioProcessorValueTreeState::Listener
{
public:
    MainProcessor(juce::AudioProcessorValueTreeState& tree, double sampleRate, int blockSize,
                  int numChannels);
    ~MainProcessor() override;

    /** Audio thread. */
    void process(juce::AudioBuffer<double>& buffer) override;
    /** Audio thread: filters frozen, output gain moving to unity, meter running. */
    void processBypassed(juce::AudioBuffer<double>& buffer) override;

    /** Any thread: hands the band's new value to both channels' filters. */
    void parameterChanged(const juce::String& parameterID, float newValue) override;

    /** Message thread: the output meter, 0..1. */
    float getMeterLevel() const { return meter.getLevel(); }

private:
    /** Both channels' filters of one band and the parameters that drive them. */
    template <typename Band> struct BandPair
    {
        Band filters[2];
        juce::AudioParameterFloat* frequency = nullptr;
        juce::AudioParameterFloat* gain = nullptr;
        juce::AudioParameterFloat* q = nullptr;
    };

    template <typename Band>
    void bind(BandPair<Band>& pair, const char* frequencyId, const char* gainId, const char* qId);
    template <typename Band> void startSettled(BandPair<Band>& pair);
    template <typename Band> void applyParameters(BandPair<Band>& pair);
    template <typename Function> void forEachFilterInSetUpOrder(Function&& function);
    void processFilters(juce::AudioBuffer<double>& buffer);

    juce::AudioProcessorValueTreeState& parameterTree;
    BandPair<CHighpass> highPass;
    BandPair<CLowShelf> lowShelf;
    BandPair<CParametric> lowMid;
    BandPair<CParametric> highMid;
    BandPair<CHighShelf> highShelf;
    BandPair<CLowpass> lowPass;
    StereoBandChain::Workspace chainWorkspace;
    juce::AudioParameterFloat* outputGain = nullptr;
    // The twelve band parameters the engine listens to, in the order of their identifiers' list.
    std::array<const juce::AudioParameterFloat*, 12> bandParameters{};
    OutputGainSlew outputGainSlew;
    MeteringEnvelope meter;
};

/** The shell's engine factory: an engine at the shell's rate, block size and channel count. */
std::unique_ptr<ardixPluginSuite::AudioProcessor> createEngine(ardixPluginSuite::PluginFilter& filter);
} // namespace tolvan
