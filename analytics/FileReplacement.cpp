#include "FileReplacement.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace quorindal::analytics
{
namespace
{
/** Tries with other names when one is taken, e.g. left by a process that died mid-write. */
constexpr int maximumNameAttempts = 16;

juce::String describeError(int error)
{
    char buffer[256] = {};
    return juce::String(::strerror_r(error, buffer, sizeof(buffer))); // the GNU form, thread-safe
}

/** ".<name>.<16 hex digits>.tmp": hidden, and matching none of the names the analytics look for. */
juce::File makeTemporarySibling(const juce::File& file)
{
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof(bits), GRND_NONBLOCK) != static_cast<ssize_t>(sizeof(bits)))
    {
        // No randomness to be had yet: the exclusive create below still keeps writers apart.
        static std::atomic<std::uint64_t> count{0};
        bits = (static_cast<std::uint64_t>(::getpid()) << 32) ^
               static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               count++;
    }
    return file.getSiblingFile("." + file.getFileName() + "." +
                               juce::String::toHexString(static_cast<juce::int64>(bits)).paddedLeft('0', 16) +
                               ".tmp");
}

/** 0, or the error that stopped the writing. A short write is followed by one for the rest, which then
    says why no more fits (ENOSPC, EFBIG). */
int writeAll(int handle, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write(handle, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return 0;
}

int flushToFileSystem(int handle)
{
    int result = 0;
    do
        result = ::fsync(handle);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

/** 0, or the error; `temporary` is left behind in any case. */
int writeTemporaryAndRename(const juce::File& temporary, int handle, const void* data, size_t size,
                            const juce::File& file)
{
    auto error = writeAll(handle, static_cast<const char*>(data), size);
    if (error == 0)
        error = flushToFileSystem(handle);
    // Checked: a file system may report a failed write only here. Never retried, as the handle is
    // gone whatever close says.
    if (::close(handle) != 0 && error == 0)
        error = errno;
    if (error == 0 &&
        ::rename(temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
        error = errno;
    return error;
}

juce::Result replaceFileWithData(const juce::File& file, const void* data, size_t size)
{
    int error = 0;
    for (int attempt = 0; attempt < maximumNameAttempts; ++attempt)
    {
        const auto temporary = makeTemporarySibling(file);
        int handle = -1;
        do
            handle =
                ::open(temporary.getFullPathName().toRawUTF8(),
                       O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666); // the mode a new file gets
        while (handle < 0 && errno == EINTR);
        if (handle < 0)
        {
            error = errno;
            if (error == EEXIST)
                continue;
            break;
        }

        error = writeTemporaryAndRename(temporary, handle, data, size, file);
        if (error == 0)
            return juce::Result::ok();
        ::unlink(temporary.getFullPathName().toRawUTF8());
        break;
    }

    const auto message = "Failed to replace " + file.getFullPathName() + ": " + describeError(error);
    juce::Logger::writeToLog(message);
    return juce::Result::fail(message);
}
} // namespace

juce::Result replaceFileWithText(const juce::File& file, const juce::String& text)
{
    juce::MemoryOutputStream bytes;
    bytes.writeText(text, false, false, "\r\n");
    return replaceFileWithData(file, bytes.getData(), bytes.getDataSize());
}
} // namespace quorindal::analytics
