#pragma once

#include "Controller.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace ardixPluginSuite
{
/** The analytics of one plug-in instance, a member of the shell processor (built last, destroyed
    first).

    Reports "instance-start" 30 seconds after the instance was made, or at once when its editor is
    first shown, and "instance-end" when it is destroyed if the start was reported.

    The analytics of every instance in the process share state (the consent files and their
    observers, juce::Analytics and its one Countly destination) that their timers and the editors
    touch on the message thread. A VST3 host makes and destroys instances on a thread of its own,
    beside the plug-in's message thread, so construction and destruction hold the MessageManagerLock:
    the message thread stands still meanwhile, and is the only other thread that touches them. */
class AnalyticsController : public juce::Timer
{
public:
    AnalyticsController(const quorindal::analytics::Model& consentModel, const juce::String& pluginName);
    ~AnalyticsController() override;

    /** The 30-second one-shot. */
    void timerCallback() override;
    /** Logs "instance-start"; `hasStarted` only turns true if the event was really logged. */
    void sendInstanceStart();
    bool hasStarted() const { return started; }

    quorindal::analytics::CountlyEvent makeInstanceEvent(const juce::String& name) const;
    quorindal::analytics::Controller& getController() { return *controller; }

    /** The "plugin-format" text of a JUCE wrapper type. */
    static juce::String getPluginFormatName(juce::AudioProcessor::WrapperType wrapperType);

    static constexpr int instanceStartDelayMilliseconds = 30000;

private:
    bool started = false;
    juce::Uuid instanceId;
    juce::String pluginName;
    std::unique_ptr<quorindal::analytics::Controller> controller;

    JUCE_DECLARE_NON_COPYABLE(AnalyticsController)
};
} // namespace ardixPluginSuite
