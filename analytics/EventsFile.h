#pragma once

#include "JsonValue.h"
#include "StrictJson.h"

#include <juce_analytics/juce_analytics.h>

#include <chrono>
#include <deque>
#include <vector>

namespace quorindal::analytics
{
class TakenEvents;

/** "events.json": the events that no destination could send, kept for a later run.

    Every plug-in binary in every process shares the one file, so each change is made under a lock
    on the analytics folder: saving adds to what the file holds instead of replacing it, and taking
    reads it and sets it aside in one step. The file is always replaced whole through a rename.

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
    /** A file of events is read only up to this size and this shape: a few times what the largest file
        we write takes (maximumEvents of the longest events we log: about 800 KB, 25 000 values), so
        that only a file that is none of ours is turned down, as unreadable, and no file costs much more
        time or memory to read than ours do. */
    static constexpr int maximumFileBytes = 2 * 1024 * 1024;
    /** No array of more than maximumEvents (a file with more is none of ours, and is turned down), and
        no more values than four times those of the largest file we write. */
    static constexpr JsonLimits readLimits{maximumNestingDepth, maximumEvents * 100, maximumEvents};
    /** How many kept files one take reads, the newest first; older ones wait for a later take. So a
        take costs the same however many files pile up. */
    static constexpr int maximumKeptFilesPerTake = 4;
    /** How long save() and take() without a deadline wait for the folder's lock. */
    static constexpr int lockPatienceMilliseconds = 2000;

    explicit EventsFile(const juce::File& analyticsFolder);

    juce::File getFile() const { return file; }
    /** The files of events kept beside "events.json", oldest first. */
    juce::Array<juce::File> getSeparateFiles() const;

    /** Appends `events` after those already stored, or, when the folder's lock cannot be had by
        `deadline`, writes them to a file of their own. */
    juce::Result save(const std::deque<Event>& events, std::chrono::steady_clock::time_point deadline) const;
    juce::Result save(const std::deque<Event>& events) const;
    /** Writes the newest maximumEvents of `events` to a kept file of their own, named `written`. */
    juce::Result writeKeptFile(const std::deque<Event>& events, juce::File& written) const;

    /** Takes in "events.json" and the newest maximumKeptFilesPerTake kept files that no other take
        holds: their events in the order they were logged (see mergeInLoggedOrder), the newest
        maximumEvents of them. The files stay on disk, held, until the events were sent or saved (see
        TakenEvents); "events.json" is renamed to a kept file's name for that, so that saves meanwhile
        start a new one. A file that cannot be read, or holds nothing, is logged and deleted.

        Nothing is taken when the folder's lock cannot be had by `deadline`. When the calling
        juce::Thread is told to exit, no further file is read: those wait for a later take. */
    TakenEvents take(std::chrono::steady_clock::time_point deadline) const;
    TakenEvents take() const;

    /** The events of several files as one sequence, in the order they were logged. A file may hold
        events older than another's and newer ones too: another process may have saved to
        "events.json" before and after a file of its own was written. So each file is cut where a
        session begins after one ended (where requests are cut), and these parts, never split, are
        merged by the time their first event was logged. A session's events thus stay in order and
        together, and its begin never meets another session's end. Parts logged at the same time keep
        the order of `sources`. */
    static std::deque<Event> mergeInLoggedOrder(std::vector<std::deque<Event>> sources);

    static JsonValue toJson(const std::deque<Event>& events);
    /** The text of the file that holds the newest of `events` that one file may hold (at most
        maximumEvents, within the bounds it is read with), which are left in `events`: JUCE's
        multi-line JSON of toJson(), written straight from the events, at a fraction of the cost. */
    static juce::String toText(std::deque<Event>& events);
    /** The events of a parsed file; an element without "eventType" is a usage event. */
    static std::deque<Event> fromJson(const JsonValue& root);

    /** Logs why events could not be saved. */
    static void logSaveFailure(const juce::Result& result);

private:
    /** The events stored in `source`, or none (logged) when the file exists but is not a regular file,
        is longer than maximumFileBytes, or is not strict JSON within readLimits. */
    static std::deque<Event> read(const juce::File& source);
    static void keepNewest(std::deque<Event>& events);
    /** Writes the newest of `events` that one file may hold and still be read back. */
    static juce::Result write(const juce::File& target, std::deque<Event> events);

    juce::File folder;
    juce::File file;
};
} // namespace quorindal::analytics
