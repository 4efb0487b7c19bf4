#pragma once

#include "EventsFile.h"
#include "ScopedFileLock.h"

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

namespace quorindal::analytics
{
/** The events that one take of the analytics folder read (EventsFile::take), and the files they came
    from.

    The files stay on disk until what was taken has gone to the server, and lose each batch as it
    goes, so that a process that dies, or a disk that is full, loses none of it: what is not sent by
    the end stays in them for a later take. Meanwhile each file is held by a lock of this object's own,
    which keeps every other take, in any process, from reading it too; should the process die, the lock
    goes with it and the next take reads the files again. So events are never lost, and at worst those
    of one batch are sent twice. */
class TakenEvents
{
public:
    using Event = EventsFile::Event;

    /** One file that was read, under the lock that keeps other takes from it. */
    struct HeldFile
    {
        juce::File file;
        std::unique_ptr<ScopedFileLock> lock;
    };

    /** Nothing taken. */
    TakenEvents() = default;
    /** `events` were read from `files`. */
    TakenEvents(const juce::File& analyticsFolder, std::deque<Event> events, std::vector<HeldFile> files);
    /** Lets go of the files without deleting them: what they hold is taken again later. */
    ~TakenEvents() = default;

    TakenEvents(TakenEvents&&) noexcept = default;
    TakenEvents& operator=(TakenEvents&&) noexcept = default;

    /** The events not yet sent, in the order they were logged. */
    const std::deque<Event>& getEvents() const { return events; }
    /** The files held. They hold getEvents() (the newest of them that one file may hold, when they
        were rewritten), and may hold older events that were not kept, or events that were sent while
        the files could not be rewritten. */
    juce::Array<juce::File> getFiles() const;

    /** The first `count` events went to the server: the files are replaced by one that holds the rest,
        or deleted when nothing is left. That needs the folder's lock by `deadline`; without it, or when
        the new file cannot be written, the old files stay as they are, and the next call, whatever its
        count, tries again. */
    void removeSent(size_t count, std::chrono::steady_clock::time_point deadline);
    /** Replaces the files by one that holds just getEvents(), or deletes them when there are none. The
        caller holds the folder's lock, so that no take, which reads under it, can see the new file
        before this object holds it. When the new file cannot be written, the old files stay. */
    void rewriteHeldFiles();

private:
    void deleteHeldFiles();

    juce::File folder;
    std::deque<Event> events;
    std::vector<HeldFile> files;
    bool filesHoldSentEvents = false;
};
} // namespace quorindal::analytics
