#pragma once

namespace quorindal::analytics
{
/** How deep objects, arrays or elements read from disk may nest. What the suite writes nests a few
    levels at most; JUCE's JSON and XML parsers recurse once per level, so a file of a few thousand
    levels would overflow a host thread's stack. */
constexpr int maximumNestingDepth = 64;
} // namespace quorindal::analytics
