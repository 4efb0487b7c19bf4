#include "AnalyticsController.h"

#include "AnalyticsParameters.h"
#include "SharedCountlyDestination.h"

namespace ardixPluginSuite
{
AnalyticsController::AnalyticsController(const quorindal::analytics::Model& consentModel,
                                         const juce::String& name)
    : pluginName(name)
{
    // The message thread stands still meanwhile, so no timer of the analytics fires into a half-made
    // object, and nothing they share changes under it.
    const juce::MessageManagerLock messageThreadHeld;
    controller = std::make_unique<quorindal::analytics::Controller>(consentModel, getAnalyticsParameters());
    startTimer(instanceStartDelayMilliseconds);
}

AnalyticsController::~AnalyticsController()
{
    bool letGoOfTheDestination = false;
    {
        // Taking the lock waits for a timer callback that is running; none starts after stopTimer.
        const juce::MessageManagerLock messageThreadHeld;
        if (started)
            controller->logEvent(makeInstanceEvent("instance-end"));
        stopTimer();
        const bool hadDestination = quorindal::analytics::SharedCountlyDestination::find() != nullptr;
        controller.reset();
        letGoOfTheDestination =
            hadDestination && quorindal::analytics::SharedCountlyDestination::find() == nullptr;
    }
    // Only the last instance waits, and without the lock, so that the message thread never waits on the
    // network: its destination sends what it can and saves the rest, and a request that outlasts this
    // wait ends in the background.
    if (letGoOfTheDestination)
        quorindal::analytics::SharedCountlyDestination::waitForStoppingDestinations(
            std::chrono::milliseconds(quorindal::analytics::CountlyDestination::stopBudgetMilliseconds));
}

void AnalyticsController::timerCallback()
{
    if (!started)
        sendInstanceStart();
    stopTimer();
}

void AnalyticsController::sendInstanceStart()
{
    if (controller->logEvent(makeInstanceEvent("instance-start")))
        started = true;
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
