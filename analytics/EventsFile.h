#pragma once

#include "JsonValue.h"

#include <juce_analytics/juce_analytics.h>

#include <deque>

namespace quorindal::analytics
{
/** "events.json": the events that no destination could send, kept for a later run.

    Every plug-in binary in every process shares the one file, so each change is made under a lock
    on the analytics folder: saving adds to what the file holds instead of replacing it, and taking
    reads and deletes in one step. The file is always replaced whole through a rename. */
class EventsFile
{
public:
    using Event = juce::AnalyticsDestination::AnalyticsEvent;

    /** The oldest events are dropped beyond this many, so that a server that is gone for good cannot
        make the file grow without end. */
    static constexpr size_t maximumEvents = 1000;

    explicit EventsFile(const juce::File& analyticsFolder);

    juce::File getFile() const { return file; }

    /** Appends `events` after those already stored. */
    juce::Result save(const std::deque<Event>& events) const;
    /** The stored events, in order; the file is deleted whether or not it could be read. */
    std::deque<Event> takeAll() const;

    static JsonValue toJson(const std::deque<Event>& events);
    /** The events of a parsed file; an element without "eventType" is a usage event. */
    static std::deque<Event> fromJson(const JsonValue& root);

private:
    /** The stored events, or none (logged) when the file exists but is not JSON. */
    std::deque<Event> read() const;

    juce::File folder;
    juce::File file;
};
} // namespace quorindal::analytics
