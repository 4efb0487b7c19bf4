#include "ScopedFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorindal::analytics
{
ScopedFileLock::ScopedFileLock(const juce::File& fileOrFolder, Wait wait) : path(fileOrFolder)
{
    handle = ::open(path.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return;

    // flock, not fcntl: fcntl locks belong to the process and would not keep out a second plug-in binary.
    const auto operation = LOCK_EX | (wait == Wait::no ? LOCK_NB : 0);
    int result = 0;
    do
        result = ::flock(handle, operation);
    while (result != 0 && errno == EINTR);
    locked = result == 0;
}

ScopedFileLock::~ScopedFileLock()
{
    if (handle >= 0)
        ::close(handle); // releases the lock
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
