#include "BoundedTextFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorindal::analytics
{
namespace
{
/** Closes the descriptor when it goes. */
struct ScopedDescriptor
{
    explicit ScopedDescriptor(int descriptorToOwn) : descriptor(descriptorToOwn) {}
    ~ScopedDescriptor()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    ScopedDescriptor(const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;

    const int descriptor;
};
} // namespace

std::optional<juce::String> loadTextFileUpTo(const juce::File& file, int maximumBytes)
{
    // Non-blocking, so that opening a pipe does not wait for a writer; the type is checked on what was
    // opened, so that nothing can be swapped in between a check and the open.
    const ScopedDescriptor opened(
        ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status
    {
    };
    if (opened.descriptor < 0 || ::fstat(opened.descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;

    // One byte more than allowed tells a file that is too long, whatever its size said a moment ago.
    const auto limit = static_cast<size_t>(maximumBytes) + 1;
    juce::MemoryBlock bytes(juce::jmin(limit, static_cast<size_t>(juce::jmax<off_t>(status.st_size, 0)) + 1));
    size_t filled = 0;
    while (filled < limit)
    {
        if (filled == bytes.getSize())
            bytes.ensureSize(juce::jmin(limit, bytes.getSize() * 2));
        const auto got =
            ::read(opened.descriptor, static_cast<char*>(bytes.getData()) + filled, bytes.getSize() - filled);
        if (got == 0)
            break;
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        filled += static_cast<size_t>(got);
    }
    if (filled > static_cast<size_t>(maximumBytes))
        return std::nullopt;
    return juce::String::createStringFromData(bytes.getData(), static_cast<int>(filled));
}
} // namespace quorindal::analytics
