#include "JsonDocument.h"

#include "BoundedTextFile.h"
#include "FileReplacement.h"

namespace quorindal
{
namespace
{
constexpr int maximumDecimalPlaces = 15;
}

JsonDocument::JsonDocument(const juce::File& file, int maximumBytes, const analytics::JsonLimits& limits)
    : result(juce::Result::fail("No document parsed"))
{
    const auto text = analytics::loadTextFileUpTo(file, maximumBytes);
    if (!text.has_value())
    {
        if (file.exists())
            result = juce::Result::fail("Not a regular file of at most " + juce::String(maximumBytes) +
                                        " bytes: " + file.getFullPathName());
        return;
    }
    // JUCE takes empty text for a valid, void document; an empty file is no document.
    if (text->trim().isNotEmpty())
        parse(*text, limits);
}

JsonDocument::JsonDocument(const JsonValue& rootValue) : root(rootValue), result(juce::Result::ok()) {}

juce::Result JsonDocument::parse(const juce::String& text, const analytics::JsonLimits& limits)
{
    result = analytics::checkStrictJson(text, limits);
    if (result.failed())
        return result;
    juce::var parsed;
    result = juce::JSON::parse(text, parsed);
    if (result.wasOk())
        root = JsonValue(parsed);
    return result;
}

juce::String JsonDocument::toString(bool allOnOneLine) const
{
    return juce::JSON::toString(root.toVar(), allOnOneLine, maximumDecimalPlaces);
}

juce::Result JsonDocument::writeToFile(const juce::File& file) const
{
    // Whole or not at all, so that a reader never sees half a document and a failed write leaves the
    // old one in place; the reason is logged there.
    if (analytics::replaceFileWithText(file, toString(false)).wasOk())
        return juce::Result::ok();
    return juce::Result::fail("Failed to write Json to disk at path " + file.getFullPathName());
}
} // namespace quorindal
