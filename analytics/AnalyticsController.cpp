#include "AnalyticsController.h"

#include "AnalyticsParameters.h"

namespace ardixPluginSuite
{
AnalyticsController::AnalyticsController(const quorindal::analytics::Model& consentModel,
                                         const juce::String& name)
    : pluginName(name), controller(consentModel, getAnalyticsParameters())
{
    startTimer(instanceStartDelayMilliseconds);
}

AnalyticsController::~AnalyticsController()
{
    if (started)
        controller.logEvent(makeInstanceEvent("instance-end"));
    stopTimer();
}

void AnalyticsController::timerCallback()
{
    if (!started)
        sendInstanceStart();
    stopTimer();
}

void AnalyticsController::sendInstanceStart()
{
    if (controller.logEvent(makeInstanceEvent("instance-start")))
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
