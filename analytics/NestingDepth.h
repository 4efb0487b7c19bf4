#pragma once

#include <juce_core/juce_core.h>

namespace quorindal::analytics
{
/** How deep objects, arrays or elements read from disk may nest. What the suite writes nests a few
    levels at most; JUCE's JSON and XML parsers recurse once per level, so a file of a few thousand
    levels would overflow a host thread's stack. */
constexpr int maximumNestingDepth = 64;

/** True when no array or object in the JSON text nests deeper than `maximumDepth`, in one pass and
    without recursion. Brackets inside strings (in double or single quotes, as JUCE reads them) do not
    count. Text that is no JSON may pass; the parser turns it down. */
bool isJsonNestingWithin(const juce::String& text, int maximumDepth = maximumNestingDepth);

/** The same for the elements of an XML document; comments, CDATA, processing instructions and
    declarations do not count, nor a '>' inside a quoted attribute value. */
bool isXmlNestingWithin(const juce::String& text, int maximumDepth = maximumNestingDepth);
} // namespace quorindal::analytics
