#pragma once

#include <juce_core/juce_core.h>

#include <chrono>

namespace quorindal::analytics
{
/** An exclusive advisory lock on a file or folder, held for the object's life.

    The lock belongs to this object's own open handle, so it excludes other processes and also other
    copies of this code in the same process (each plug-in binary carries its own). It is only ever
    tried, never waited for without end: another process may hold it for as long as it likes. */
class ScopedFileLock
{
public:
    /** Tries once. */
    explicit ScopedFileLock(const juce::File& fileOrFolder);
    /** Tries again every few milliseconds until `deadline`, or until the calling juce::Thread is told
        to exit. */
    ScopedFileLock(const juce::File& fileOrFolder, std::chrono::steady_clock::time_point deadline);
    ~ScopedFileLock();

    bool isLocked() const { return locked; }
    /** True while the path still names the very file that was locked: false once it was deleted,
        or deleted and made anew, by whoever held the lock before. */
    bool pathStillNamesLockedFile() const;

    static constexpr int retryMilliseconds = 5;

    ScopedFileLock(const ScopedFileLock&) = delete;
    ScopedFileLock& operator=(const ScopedFileLock&) = delete;

private:
    void tryLock();

    juce::File path;
    int handle = -1;
    bool locked = false;
};
} // namespace quorindal::analytics
