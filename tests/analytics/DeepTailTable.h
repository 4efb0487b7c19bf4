#pragma once

// Generated texts for a check in front of a recursive parser: a short prefix of what either parser, or a
// check, may read in a way of its own, followed by thousands of levels. Whatever the check accepts goes to
// JUCE's parser on a small stack, as on a host's thread; a check that reads a prefix otherwise than the
// parser lets the levels through, and the test process dies of a stack overflow.
#include "HostileFiles.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <random>
#include <vector>

namespace analyticsTest
{
/** Levels in every tail: JUCE's parsers overflow a 256 KiB stack at a few hundred (XML) to a thousand
    or two (JSON) in a release build. */
constexpr int deepTailLevels = 3000;

/** The characters and words that JUCE's JSON or XML parser treats specially, a letter for names and a
    space for attributes. */
inline const std::vector<juce::String>& specialTokens()
{
    static const std::vector<juce::String> tokens{
        "\"", "'", "\\", "-", "0", "7", "[", "{",       "]",      "}",     ",",  ":", "<",
        ">",  "/", "!",  "?", "=", "&", ";", "DOCTYPE", "ENTITY", "CDATA", "--", "a", " "};
    return tokens;
}

/** Every prefix of one to `exhaustiveTokens` tokens; then `randomCount` longer ones drawn from a fixed
    seed, so that a failure repeats, each opened with one of `openings`: the parsers read on only inside
    an array, an object or an element. */
inline std::vector<juce::String> specialPrefixes(int exhaustiveTokens, size_t randomCount,
                                                 const std::vector<juce::String>& openings)
{
    const auto& tokens = specialTokens();
    std::vector<juce::String> prefixes;
    std::vector<juce::String> shorter{juce::String()};
    for (int length = 1; length <= exhaustiveTokens; ++length)
    {
        std::vector<juce::String> longer;
        for (const auto& start : shorter)
            for (const auto& token : tokens)
                longer.push_back(start + token);
        prefixes.insert(prefixes.end(), longer.begin(), longer.end());
        shorter = std::move(longer);
    }

    std::mt19937 generator(31);
    for (size_t i = 0; i < randomCount; ++i)
    {
        auto prefix = openings[generator() % openings.size()];
        const auto length = 2 + static_cast<int>(generator() % 8);
        for (int t = 0; t < length; ++t)
            prefix << tokens[generator() % tokens.size()];
        prefixes.push_back(prefix);
    }
    return prefixes;
}

/** A row that failed the check somewhere it must not: the text's start, for a message. */
inline juce::String describe(const juce::String& text)
{
    return text.length() > 60 ? text.substring(0, 60) + "... (" + juce::String(text.length()) + " characters)"
                              : text;
}

/** Checks each of `rows`, then every `prefix + tail`, and hands each text accepted to `parse`, all on a
    thread with a 256 KiB stack. */
inline void parseWhatTheCheckAccepts(const std::vector<juce::String>& rows,
                                     const std::vector<juce::String>& prefixes,
                                     const std::vector<juce::String>& tails,
                                     const std::function<bool(const juce::String&)>& accepts,
                                     const std::function<void(const juce::String&)>& parse)
{
    const auto checkAndParse = [&](const juce::String& text)
    {
        if (accepts(text))
            parse(text);
    };
    runOnSmallStack(
        [&]
        {
            for (const auto& row : rows)
                checkAndParse(row);
            for (const auto& prefix : prefixes)
                for (const auto& tail : tails)
                    checkAndParse(prefix + tail);
        });
}
} // namespace analyticsTest
