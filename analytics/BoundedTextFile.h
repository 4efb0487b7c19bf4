#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace quorindal::analytics
{
/** The whole text of a small file, as juce::File::loadFileAsString reads it (empty when the file is
    missing or unreadable), or no value when the file holds more than `maximumBytes`: a file that
    anyone can write must not make a plug-in read without end. */
std::optional<juce::String> loadTextFileUpTo(const juce::File& file, int maximumBytes);
} // namespace quorindal::analytics
