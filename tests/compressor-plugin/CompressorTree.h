#pragma once

#include "CompressorParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The compressor's parameter tree with a bare processor to own it, as the shell owns it in the plug-in. */
class CompressorTree : public juce::AudioProcessor
{
public:
    CompressorTree() : tree(*this, nullptr, "Parameters", corvane::createParameterLayout()) {}

    juce::RangedAudioParameter& parameter(const char* id) const { return *tree.getParameter(id); }

    /** Sets a parameter to a real value the way the host or the editor does: listeners run synchronously. */
    void set(const char* id, float realValue)
    {
        auto& p = parameter(id);
        p.setValueNotifyingHost(p.convertTo0to1(realValue));
    }

    const juce::String getName() const override { return {}; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

    juce::AudioProcessorValueTreeState tree;
};
