#pragma once

// How a VST3 host's automation reaches a JUCE plug-in, for the benchmarks that include the hand-over.
// JUCE's VST3 wrapper takes the last point of each parameter's queue for the block and, on the audio
// thread, hands it over only when it differs from the parameter's value, through
// setValueNotifyingHost: the parameter's listeners (the tree, then the engine) and the processor's
// listeners (the wrapper's controller, which ignores the changes it caused itself) hear of it.
#include <juce_audio_processors/juce_audio_processors.h>

namespace benchsupport
{
inline void automateAsVst3Host(juce::AudioProcessorParameter& parameter, float normalised)
{
    if (parameter.getValue() != normalised)
        parameter.setValueNotifyingHost(normalised);
}

// Stands in for the wrapper's controller among the processor's listeners: it is called for every
// change and, for changes the host made, returns at once.
class Vst3ControllerStandIn : public juce::AudioProcessorListener
{
public:
    explicit Vst3ControllerStandIn(juce::AudioProcessor& processorToFollow) : processor(processorToFollow)
    {
        processor.addListener(this);
    }
    ~Vst3ControllerStandIn() override { processor.removeListener(this); }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

private:
    juce::AudioProcessor& processor;
};
} // namespace benchsupport
