/*
 * Reports the life of one plug-in instance to the analytics. The constructor builds the Countly
 * controller and arms a 30-second one-shot, whose callback or an earlier sendInstanceStart logs
 * "instance-start". The destructor logs "instance-end" only if that start was really logged. Each
 * entry holds the analytics lock.
 */
#include "AnalyticsController.h"

#include "AnalyticsLock.h"
#include "AnalyticsParameters.h"

namespace ardixPluginSuite
{
AnalyticsController::AnalyticsController(const quorindal::analytics::Model& consentModel,
                                         const juce::String& name)
    : pluginName(name)
{
    const quorindal::analytics::ScopedAnalyticsLock lock;
    controller = std::make_unique<quorindal::analytics::Controller>(consentModel, getAnalyticsParameters());
    // Armed only once the controller exists, since the callback logs through it.
    startTimer(instanceStartDelayMilliseconds);
}

AnalyticsController::~AnalyticsController()
{
    const quorindal::analytics::ScopedAnalyticsLock lock;
    // First, under the lock, so that no callback runs while the rest goes.
    stopTimer();
    try
    {
        if (started)
            controller->logEvent(makeInstanceEvent("instance-end"));
    }
    catch (...)
    {
        // Out of memory: the end is lost, and the host goes on.
    }
    // Reset while the lock is still held, not later by member destruction.
    controller.reset();
}

void AnalyticsController::timerCallback()
{
    const quorindal::analytics::ScopedAnalyticsLock lock;
    if (!started)
        sendInstanceStart();
    // A one-shot either way: a start that was refused for want of consent is not tried again by
    // this timer.
    stopTimer();
}

void AnalyticsController::sendInstanceStart()
{
    const quorindal::analytics::ScopedAnalyticsLock lock;
    // A dropped event leaves `started` false, so no "instance-end" follows.
    if (controller->logEvent(makeInstanceEvent("instance-start")))
        started = true;
}

bool AnalyticsController::hasStarted() const
{
    const quorindal::analytics::ScopedAnalyticsLock lock;
    return started;
}

quorindal::analytics::CountlyEvent AnalyticsController::makeInstanceEvent(const juce::String& name) const
{
    const juce::PluginHostType host;
    return quorindal::analytics::CountlyEvent(name)
        .withSegment("id", instanceId.toDashedString())
        .withSegment("host-description", host.getHostDescription())
        .withSegment("plugin-format",
                     getPluginFormatName(juce::PluginHostType::jucePlugInClientCurrentWrapperType))
        .withSegment("name", pluginName);
}

juce::String AnalyticsController::getPluginFormatName(juce::AudioProcessor::WrapperType wrapperType)
{
    switch (wrapperType)
    {
    case juce::AudioProcessor::wrapperType_Undefined:
        return "Undefined";
    case juce::AudioProcessor::wrapperType_VST:
        return "VST";
    case juce::AudioProcessor::wrapperType_VST3:
        return "VST3";
    case juce::AudioProcessor::wrapperType_AudioUnit:
        return "AU";
    case juce::AudioProcessor::wrapperType_AudioUnitv3:
        return "AUv3";
    case juce::AudioProcessor::wrapperType_AAX:
        return "AAX";
    case juce::AudioProcessor::wrapperType_Standalone:
        return "Standalone";
    case juce::AudioProcessor::wrapperType_Unity:
        return "Unity";
    case juce::AudioProcessor::wrapperType_LV2:
        return "LV2";
    default:
        return "Unknown";
    }
}
} // namespace ardixPluginSuite
