#pragma once

#include <juce_core/juce_core.h>

namespace quorindal::analytics
{
/** An exclusive advisory lock on a file or folder, held for the object's life.

    The lock belongs to this object's own open handle, so it excludes other processes and also other
    copies of this code in the same process (each plug-in binary carries its own). */
class ScopedFileLock
{
public:
    enum class Wait
    {
        untilLocked,
        no,
    };

    ScopedFileLock(const juce::File& fileOrFolder, Wait wait);
    ~ScopedFileLock();

    bool isLocked() const { return locked; }
    /** True while the path still names the very file that was locked: false once it was deleted,
        or deleted and made anew, by whoever held the lock before. */
    bool pathStillNamesLockedFile() const;

    ScopedFileLock(const ScopedFileLock&) = delete;
    ScopedFileLock& operator=(const ScopedFileLock&) = delete;

private:
    juce::File path;
    int handle = -1;
    bool locked = false;
};
} // namespace quorindal::analytics
