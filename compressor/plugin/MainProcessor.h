#pragma once

#include "AudioProcessor.h"
#include "CComp.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace ardixPluginSuite
{
class PluginFilter;
}

namespace corvane
{
/** The VST3 compressor's engine: feeds the parameters to CComp, runs it on a stereo work buffer
    and publishes the level and gain-reduction meters for the editor. */
class MainProcessor : public ardixPluginSuite::AudioProcessor,
                      public juce::AudioProcessorValueTreeState::Listener
{
public:
    MainProcessor(juce::AudioProcessorValueTreeState& tree, double sampleRate, int blockSize,
                  int numChannels);
    ~MainProcessor() override;

    /** Audio thread. A mono block runs as a dual-mono pair. */
    void process(juce::AudioBuffer<double>& buffer) override;
    /** Audio thread: the block comes back unchanged; the meters read no level and no reduction. */
    void processBypassed(juce::AudioBuffer<double>& buffer) override;

    /** Any thread: hands the parameter's current value to the engine. */
    void parameterChanged(const juce::String& parameterID, float newValue) override;

    /** Message thread: 0..1. */
    float getLevelMeter() const;
    float getGainReductionMeter() const;

private:
    void processSlice(juce::AudioBuffer<double>& buffer, int start, int length);
    template <typename Parameter> Parameter* find(const char* id) const;

    juce::AudioProcessorValueTreeState& parameterTree;
    juce::AudioParameterFloat* inputGain;
    juce::AudioParameterFloat* ratio;
    juce::AudioParameterFloat* threshold;
    juce::AudioParameterBool* autoRelease;
    juce::AudioParameterFloat* attack;
    juce::AudioParameterFloat* release;
    juce::AudioParameterBool* ioMetering;
    juce::AudioParameterFloat* makeUpGain;
    juce::AudioParameterFloat* blend;
    CComp engine;
    juce::AudioBuffer<double> workBuffer;
    std::atomic<float> levelMeter{0.0f};
    std::atomic<float> gainReductionMeter{1.0f};
};

/** The shell's engine factory: an engine at the shell's rate, block size and channel count. */
std::unique_ptr<ardixPluginSuite::AudioProcessor> createEngine(ardixPluginSuite::PluginFilter& filter);
} // namespace corvane
