/*
 * Polls a file on an analytics timer and calls onChange when the file's stat-based stamp differs
 * from the one last seen. The constructor records the first stamp, start() arms the timer, and
 * each tick compares under the analytics lock. The destructor stops the timer.
 */
#include "FileObserver.h"

#include "AnalyticsLock.h"

#include <sys/stat.h>

namespace quorindal
{
FileObserver::FileObserver(const juce::File& fileToWatch, juce::RelativeTime checkInterval,
                           std::function<void()> callback)
    : onChange(std::move(callback)), file(fileToWatch), interval(checkInterval), lastSeen(readStamp())
{
}

void FileObserver::start()
{
    startTimer(static_cast<int>(interval.inMilliseconds()));
}

FileObserver::~FileObserver()
{
    stopTimer();
}

void FileObserver::timerCallback()
{
    const analytics::ScopedAnalyticsLock lock;
    const auto now = readStamp();
    if (now == lastSeen)
        return;
    // The new stamp is stored before the call, so each difference triggers one call, and changes
    // the callback makes are seen at the next check.
    lastSeen = now;
    // A copy, so that the callback may replace onChange while it runs.
    if (const auto callback = onChange)
        callback();
}

FileObserver::Stamp FileObserver::readStamp() const
{
    // JUCE reports modification times in whole seconds here, which hides most changes.
    struct stat status
    {
    };
    // A failed stat, such as for a missing file, gives a default stamp with exists false, so the
    // file appearing or vanishing counts as a change.
    if (::stat(file.getFullPathName().toRawUTF8(), &status) != 0)
        return {};
    Stamp stamp;
    stamp.exists = true;
    // Whole seconds and the nanosecond part combine, e.g. 2 s and 5 ns give 2000000005.
    stamp.modifiedNanoseconds =
        static_cast<juce::int64>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.identity = static_cast<juce::uint64>(status.st_ino);
    stamp.size = static_cast<juce::int64>(status.st_size);
    return stamp;
}

bool FileObserver::Stamp::operator==(const Stamp& other) const
{
    return exists == other.exists && modifiedNanoseconds == other.modifiedNanoseconds &&
           identity == other.identity && size == other.size;
}
} // namespace quorindal
