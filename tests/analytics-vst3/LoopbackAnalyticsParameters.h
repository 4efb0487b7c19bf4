/*
 * Builds Countly parameters from appKey and salt, sending to the URL in serverVariable, or else to
 * unreachableServer.
 */
#pragma once

#include "AnalyticsParameters.h"
#include "LoopbackAnalytics.h"

#include <cstdlib>

namespace loopbackAnalytics
{
inline quorindal::analytics::CountlyParameters getParameters()
{
    const auto* url = std::getenv(serverVariable);
    return {appKey, juce::String(salt), juce::URL(url != nullptr ? url : unreachableServer)};
}
} // namespace loopbackAnalytics
