#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace quorindal::analytics
{
/** The whole text of a small regular file, or no value when the file is missing, unreadable, not a
    regular file, or holds more than `maximumBytes`.

    Anyone can write the analytics folder, so what lies there must not make a plug-in block or read
    without end: a named pipe or a device (directly or behind a link) is opened without waiting for a
    writer and then turned down, and at most one byte past the limit is ever read. */
std::optional<juce::String> loadTextFileUpTo(const juce::File& file, int maximumBytes);
} // namespace quorindal::analytics
