#pragma once

#include "JsonValue.h"
#include "StrictJson.h"

namespace quorindal
{
/** A JSON value together with the result of reading or parsing it. */
class JsonDocument
{
public:
    /** Reads and parses the whole file; a missing or empty file is not ok ("No document parsed"), nor is
        one that is not a regular file or holds more than `maximumBytes`. */
    JsonDocument(const juce::File& file, int maximumBytes, const analytics::JsonLimits& limits = {});
    explicit JsonDocument(const JsonValue& root);

    /** Parses text into the root; on failure the root keeps what it held. Only strict JSON within
        `limits` reaches JUCE's parser, which recurses once per level and reads more than strict JSON
        (see checkStrictJson). JUCE's parser then takes an object or an array only. */
    juce::Result parse(const juce::String& text, const analytics::JsonLimits& limits = {});

    JsonValue getRoot() const { return root; }
    bool wasOk() const { return result.wasOk(); }
    juce::String getErrorMessage() const { return result.getErrorMessage(); }

    juce::String toString(bool allOnOneLine) const;
    /** Writes JUCE's multi-line form with CR LF line ends, replacing the file whole or not at all
        (replaceFileWithText, which logs the reason of a failure). */
    juce::Result writeToFile(const juce::File& file) const;

private:
    JsonValue root;
    juce::Result result;
};
} // namespace quorindal
