#pragma once

#include "JsonValue.h"

#include <juce_analytics/juce_analytics.h>

#include <chrono>
#include <deque>
#include <vector>

namespace quorindal::analytics
{
/** "events.json": the events that no destination could send, kept for a later run.

    Every plug-in binary in every process shares the one file, so each change is made under a lock
    on the analytics folder: saving adds to what the file holds instead of replacing it, and taking
    reads and deletes in one step. The file is always replaced whole through a rename.

    The lock is never waited for beyond a deadline, as another process may hold it for as long as it
    likes. Events that cannot be added in time go to a file of their own beside it, "events-<time>-
    <random>.json" in the same format, written whole through a rename without the lock; taking takes
    those in too. */
class EventsFile
{
public:
    using Event = juce::AnalyticsDestination::AnalyticsEvent;

    /** The oldest events are dropped beyond this many, so that a server that is gone for good cannot
        make the file grow without end. */
    static constexpr size_t maximumEvents = 1000;
    /** A file of events is read only up to this size: far beyond what maximumEvents take, so that only
        a file that is none of ours is turned down, as unreadable. */
    static constexpr int maximumFileBytes = 16 * 1024 * 1024;
    /** How long save() and takeAll() without a deadline wait for the folder's lock. */
    static constexpr int lockPatienceMilliseconds = 2000;

    explicit EventsFile(const juce::File& analyticsFolder);

    juce::File getFile() const { return file; }
    /** The files of events saved without the lock, oldest first. */
    juce::Array<juce::File> getSeparateFiles() const;

    /** Appends `events` after those already stored, or, when the folder's lock cannot be had by
        `deadline`, writes them to a file of their own. */
    juce::Result save(const std::deque<Event>& events, std::chrono::steady_clock::time_point deadline) const;
    juce::Result save(const std::deque<Event>& events) const;
    /** The stored events of "events.json" and the separate files, in the order they were logged (see
        mergeInLoggedOrder). The files are deleted whether or not they could be read. Nothing, and
        nothing deleted, when the folder's lock cannot be had by `deadline`. */
    std::deque<Event> takeAll(std::chrono::steady_clock::time_point deadline) const;
    std::deque<Event> takeAll() const;

    /** The events of several files as one sequence, in the order they were logged. A file may hold
        events older than another's and newer ones too: another process may have saved to
        "events.json" before and after a file of its own was written. So each file is cut where a
        session begins after one ended (where requests are cut), and these parts, never split, are
        merged by the time their first event was logged. A session's events thus stay in order and
        together, and its begin never meets another session's end. Parts logged at the same time keep
        the order of `sources`. */
    static std::deque<Event> mergeInLoggedOrder(const std::vector<std::deque<Event>>& sources);

    static JsonValue toJson(const std::deque<Event>& events);
    /** The events of a parsed file; an element without "eventType" is a usage event. */
    static std::deque<Event> fromJson(const JsonValue& root);

private:
    /** The events stored in `source`, or none (logged) when the file exists but is not JSON, not a
        regular file, longer than maximumFileBytes or nested too deep. */
    static std::deque<Event> read(const juce::File& source);
    static void keepNewest(std::deque<Event>& events);

    juce::File folder;
    juce::File file;
};
} // namespace quorindal::analytics
