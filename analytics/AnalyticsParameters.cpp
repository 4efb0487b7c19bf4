/*
 * Fills the Countly parameters from the compiled-in build settings. An empty salt leaves the salt
 * without a value, so requests carry no checksum.
 */
#include "AnalyticsParameters.h"

#include "AnalyticsBuildSettings.h"

namespace ardixPluginSuite
{
quorindal::analytics::CountlyParameters getAnalyticsParameters()
{
    quorindal::analytics::CountlyParameters parameters;
    parameters.appKey = analyticsBuildSettings::appKey;
    const juce::String salt{analyticsBuildSettings::salt};
    if (salt.isNotEmpty())
        parameters.salt = salt;
    parameters.serverUrl = juce::URL(analyticsBuildSettings::serverUrl);
    return parameters;
}
} // namespace ardixPluginSuite
