#pragma once

#include "NestingDepth.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <limits>

namespace quorindal::analytics
{
/** What a JSON text read from disk may hold. */
struct JsonLimits
{
    int maximumDepth = maximumNestingDepth;
    /** Every value, arrays and objects included. */
    size_t maximumValues = std::numeric_limits<size_t>::max();
    /** The elements of any one array, the members of any one object. */
    size_t maximumMembers = std::numeric_limits<size_t>::max();
};

/** Ok, or why the text is not strict JSON (RFC 8259) within the limits.

    Read in one pass with a stack of its own, so that no text can overflow the caller's stack, and
    stopped at the first excess. Whatever passes, JUCE's parser reads as this check does: JUCE reads
    more than strict JSON (single quotes, a '-' before anything, text after the value), and each of
    those differences could hide nesting from a check that read otherwise. Beyond RFC 8259:
    - "\a" in a string is taken, as JUCE's writer escapes U+0007 so and its parser reads it back;
    - an integer (or the integer part of a number) beyond 64 bits is refused, as JUCE's parser adds
      up those digits in a 64-bit integer.
    The text is checked as the UTF-8 that JUCE's parser reads, up to its first null character. */
juce::Result checkStrictJson(const juce::String& text, const JsonLimits& limits = {});
} // namespace quorindal::analytics
