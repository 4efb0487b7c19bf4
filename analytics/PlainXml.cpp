/*
 * Turns down XML text that uses anything beyond elements, comments, CDATA, the five predefined
 * entities and numeric character references, or whose start tags exceed a limit. It makes a single
 * pass over the UTF-8 bytes: every '&' must begin a plain reference, every "<!" must begin a
 * comment or CDATA, and each '<' not followed by '/' or '!' adds one to a count checked against
 * maximumDepth. The contents of comments and CDATA are not skipped, so an '&' inside them is
 * checked as well.
 */
#include "PlainXml.h"

#include <cstring>

namespace quorindal::analytics
{
namespace
{
bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool isCharacterXmlAllows(juce::int64 code)
{
    // The characters XML 1.0 allows: tab, LF, CR and the ranges that leave out surrogates, U+FFFE
    // and U+FFFF.
    return code == 0x9 || code == 0xa || code == 0xd || (code >= 0x20 && code <= 0xd7ff) ||
           (code >= 0xe000 && code <= 0xfffd) || (code >= 0x10000 && code <= 0x10ffff);
}

/** Whether the text after a '&' is a reference to a predefined entity or to a character by its number. */
bool isPlainReference(const char* afterAmpersand)
{
    for (const auto* name : {"amp;", "lt;", "gt;", "quot;", "apos;"})
        if (startsWith(afterAmpersand, name))
            return true;
    if (*afterAmpersand != '#')
        return false;

    const auto* c = afterAmpersand + 1;
    // Only a lowercase 'x' marks hexadecimal; "&#X41;" finds no decimal digit and fails.
    const bool hexadecimal = *c == 'x';
    if (hexadecimal)
        ++c;
    // Enough digits for any character, and few enough that the value cannot overflow.
    const int maximumDigits = hexadecimal ? 6 : 7;
    juce::int64 code = 0;
    int digits = 0;
    // Reads at most one digit past the limit, so that an over-long number is caught: "&#12345678;"
    // ends with 8 digits, more than 7, and fails.
    for (; digits <= maximumDigits; ++c, ++digits)
    {
        const int digit = hexadecimal
                              ? juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(*c))
                              : (*c >= '0' && *c <= '9' ? *c - '0' : -1);
        if (digit < 0)
            break;
        code = code * (hexadecimal ? 16 : 10) + digit;
    }
    // Example: "&#x41;" reads 4 and 1, giving 65, is followed by ';' and passes; "&#0;" gives 0,
    // which XML does not allow.
    return digits > 0 && digits <= maximumDigits && *c == ';' && isCharacterXmlAllows(code);
}
} // namespace

juce::Result checkPlainXml(const juce::String& text, int maximumDepth)
{
    const auto* start = text.toRawUTF8();
    const auto failAt = [start](const juce::String& reason, const char* c)
    { return juce::Result::fail(reason + " at byte " + juce::String(static_cast<juce::int64>(c - start))); };

    int depth = 0;
    for (const auto* c = start; *c != 0; ++c)
    {
        if (*c == '&' && !isPlainReference(c + 1))
            return failAt("An entity reference of its own", c);
        if (*c != '<' || c[1] == '/')
            continue;
        if (c[1] == '!')
        {
            if (!startsWith(c, "<!--") && !startsWith(c, "<![CDATA["))
                return failAt("A declaration", c);
        }
        else if (++depth > maximumDepth)
        {
            return failAt("Nested deeper than " + juce::String(maximumDepth) + " levels", c);
        }
    }
    return juce::Result::ok();
}
} // namespace quorindal::analytics
