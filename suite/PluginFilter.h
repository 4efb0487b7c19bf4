#pragma once

#include "AnalyticsController.h"
#include "AudioProcessor.h"
#include "PluginEditor.h"
#include "PluginSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace ardixPluginSuite
{
class PluginFilter;

using ProcessorFactory = std::function<std::unique_ptr<AudioProcessor>(PluginFilter&)>;
using EditorFactory = std::function<std::unique_ptr<PluginEditor>(PluginFilter&)>;

/** The product's name as the host shows it; each product defines it beside its createPluginFilter. */
juce::String getProductName();

/** The host-facing processor of both VST3 plug-ins, built from a product's parameter layout and its
    engine and editor factories.

    The engine is replaced at every prepareToPlay and dropped in releaseResources; like JUCE's own
    processors, the shell relies on the host never to run those concurrently with processBlock. */
class PluginFilter : public juce::AudioProcessor
{
public:
    PluginFilter(juce::AudioProcessorValueTreeState::ParameterLayout layout,
                 ProcessorFactory processorFactory, EditorFactory editorFactory);
    ~PluginFilter() override;

    juce::AudioProcessorValueTreeState& getValueTreeState() { return parameterTree; }
    /** The current engine, or null before prepareToPlay and after releaseResources. */
    ardixPluginSuite::AudioProcessor* getProcessor() const { return engine.get(); }
    quorindal::analytics::Model& getConsentModel() { return settings.consentModel; }
    /** The instance analytics; the editor's session hook reaches its controller through it. */
    AnalyticsController& getAnalyticsController() { return analytics; }

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    /** The state chunk: a 20-byte header with the bypass flag, then one float64 per parameter. */
    static constexpr int chunkHeaderSize = 20;
    static constexpr int chunkBypassOffset = 12;
    static constexpr int chunkBytesPerParameter = 8;

private:
    static BusesProperties makeBuses();
    /** Runs the engine over the whole buffer, in slices no longer than the prepared block size. */
    void processWithEngine(juce::AudioBuffer<double>& buffer);
    void processSlice(juce::AudioBuffer<double>& slice);

    PluginSettings settings;
    juce::UndoManager undoManager; // before the tree that keeps a pointer to it
    juce::AudioProcessorValueTreeState parameterTree;
    mutable juce::AudioParameterBool bypassParameter;
    ProcessorFactory processorFactory;
    std::unique_ptr<ardixPluginSuite::AudioProcessor> engine;
    EditorFactory editorFactory;
    juce::AudioBuffer<double> scratchBuffer;
    int preparedBlockSize = 0;
    AnalyticsController analytics; // built last, destroyed first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginFilter)
};
} // namespace ardixPluginSuite
