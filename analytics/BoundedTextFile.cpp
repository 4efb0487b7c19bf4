#include "BoundedTextFile.h"

namespace quorindal::analytics
{
std::optional<juce::String> loadTextFileUpTo(const juce::File& file, int maximumBytes)
{
    juce::FileInputStream stream(file);
    if (!stream.openedOk())
        return juce::String();

    // One byte more than allowed tells a file that is too long, whatever its size said a moment ago.
    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock(bytes, static_cast<juce::pointer_sized_int>(maximumBytes) + 1);
    if (bytes.getSize() > static_cast<size_t>(maximumBytes))
        return std::nullopt;
    return juce::String::createStringFromData(bytes.getData(), static_cast<int>(bytes.getSize()));
}
} // namespace quorindal::analytics
