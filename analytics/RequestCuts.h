#pragma once

#include "CountlyEvent.h"

#include <cstddef>
#include <vector>

namespace quorindal::analytics
{
/** Where each request of a run of events begins, as indices into `events` (any sequence of
    juce::AnalyticsDestination::AnalyticsEvent): a new request starts where a session begins after one
    ended, because a Countly server handles a request's begin before its end. */
template <typename Events> std::vector<size_t> findRequestStarts(const Events& events)
{
    std::vector<size_t> starts;
    bool partHasEnd = false;
    size_t index = 0;
    for (const auto& event : events)
    {
        if (starts.empty() || (event.eventType == sessionBegin && partHasEnd))
        {
            starts.push_back(index);
            partHasEnd = false;
        }
        partHasEnd = partHasEnd || event.eventType == sessionEnd;
        ++index;
    }
    return starts;
}
} // namespace quorindal::analytics
