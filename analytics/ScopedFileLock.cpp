#include "ScopedFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorindal::analytics
{
ScopedFileLock::ScopedFileLock(const juce::File& fileOrFolder) : path(fileOrFolder)
{
    // Without blocking: a named pipe put in the file's place must not hold the opening thread.
    handle = ::open(path.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle >= 0)
        tryLock();
}

ScopedFileLock::ScopedFileLock(const juce::File& fileOrFolder, std::chrono::steady_clock::time_point deadline)
    : ScopedFileLock(fileOrFolder)
{
    while (handle >= 0 && !locked && std::chrono::steady_clock::now() < deadline &&
           !juce::Thread::currentThreadShouldExit())
    {
        juce::Thread::sleep(retryMilliseconds);
        tryLock();
    }
}

ScopedFileLock::~ScopedFileLock()
{
    if (handle >= 0)
        ::close(handle); // releases the lock
}

void ScopedFileLock::tryLock()
{
    // flock, not fcntl: fcntl locks belong to the process and would not keep out a second plug-in binary.
    int result = 0;
    do
        result = ::flock(handle, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    locked = result == 0;
}

bool ScopedFileLock::pathStillNamesLockedFile() const
{
    struct stat lockedFile
    {
    }, namedFile{};
    return handle >= 0 && ::fstat(handle, &lockedFile) == 0 &&
           ::stat(path.getFullPathName().toRawUTF8(), &namedFile) == 0 &&
           lockedFile.st_dev == namedFile.st_dev && lockedFile.st_ino == namedFile.st_ino;
}
} // namespace quorindal::analytics
