#pragma once

#include "AnalyticsTimer.h"
#include "Controller.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace ardixPluginSuite
{
/** The analytics of one plug-in instance, a member of the shell processor (built last, destroyed
    first).

    Reports "instance-start" 30 seconds after the instance was made, or at once when its editor is
    first shown, and "instance-end" when it is destroyed if the start was reported.

    A host makes and destroys instances on any thread, in any order, while the timers and the editor
    run on the message thread, which may be gone, quitting or blocked on the host's call: every entry
    takes the analytics lock (AnalyticsLock.h), and nothing here waits for the message thread or the
    network. Destroying the last instance lets go of the process's destination, which stops in the
    background within its bound; JUCE's shutdown in this binary waits for that stop. */
class AnalyticsController : public quorindal::analytics::AnalyticsTimer
{
public:
    AnalyticsController(const quorindal::analytics::Model& consentModel, const juce::String& pluginName);
    ~AnalyticsController() override;

    /** The 30-second one-shot. */
    void timerCallback() override;
    /** Logs "instance-start"; `hasStarted` only turns true if the event was really logged. */
    void sendInstanceStart();
    bool hasStarted() const;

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
