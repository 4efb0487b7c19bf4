#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace ardix::testhost
{
/** What a host sees of one parameter. Ids are the VST3 parameter ids, in decimal. */
struct ParameterInfo
{
    juce::String id;
    juce::String name;
    float defaultValue = 0.0f; // normalised
    juce::String defaultText;
    juce::String minimumText; // the text at normalised 0
    juce::String maximumText; // the text at normalised 1
    float value = 0.0f;
    juce::String valueText;
    int numSteps = 0;
    bool automatable = true;
};

/** A VST3 plug-in loaded the way a host loads it, driven synchronously from the calling thread.

    Construct a juce::ScopedJuceInitialiser_GUI first: the calling thread is the message thread. */
class HostedPlugin
{
public:
    /** Loads the first plug-in class of a .vst3 bundle; null with `error` set when that fails. */
    static std::unique_ptr<HostedPlugin> load(const juce::File& bundle, juce::String& error);

    ~HostedPlugin();

    juce::String getName() const;
    const juce::PluginDescription& getDescription() const { return description; }
    std::vector<ParameterInfo> getParameters() const;

    /** Sets a parameter by id to a normalised value; false when there is no such parameter. */
    bool setParameter(const juce::String& id, float normalisedValue);
    juce::AudioProcessorParameter* findParameter(const juce::String& id) const;

    void setBypass(bool shouldBeBypassed);
    bool isBypassed() const;

    /** Sets the layout (in == out), precision, rate and block size, then prepares. False when refused. */
    bool prepare(double sampleRate, int blockSize, int numChannels, bool doublePrecision);
    void release();
    bool isDoublePrecision() const { return doublePrecision; }
    int getBlockSize() const { return blockSize; }

    /** Processes one block in place, as a host's audio callback would. */
    void process(juce::AudioBuffer<float>& buffer);
    void process(juce::AudioBuffer<double>& buffer);
    /** Processes a whole signal in blocks of the prepared size, in the prepared precision. */
    void processInBlocks(juce::AudioBuffer<float>& signal);

    /** The state as a JUCE host stores it (the component's and the controller's, wrapped in XML). */
    juce::MemoryBlock getState() const;
    void setState(const juce::MemoryBlock& state);

    /** The plug-in's own chunk, exactly as its component writes it for a VST3 host. */
    juce::MemoryBlock getComponentState() const;
    /** Hands `chunk` to the component as a VST3 host restoring a project would. */
    void setComponentState(const juce::MemoryBlock& chunk);

    juce::AudioPluginInstance& getInstance() { return *instance; }

private:
    HostedPlugin(std::unique_ptr<juce::AudioPluginInstance> instance, juce::PluginDescription description);

    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription description;
    juce::MidiBuffer midi;
    bool doublePrecision = false;
    int blockSize = 0;
};

/** The .vst3 bundle folder that holds a plug-in binary (<bundle>/Contents/<arch>/<name>.so). */
juce::File bundleOfBinary(const juce::File& binary);
} // namespace ardix::testhost
