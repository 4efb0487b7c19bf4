#include "NestingDepth.h"

#include <cstring>

namespace quorindal::analytics
{
namespace
{
// Both scans read the UTF-8 bytes: every character they look for is ASCII, and no byte of a
// multi-byte sequence is.

/** Past the first `terminator` at or after `from`, or at the end of the text. */
const char* skipPast(const char* from, const char* terminator)
{
    const auto* found = std::strstr(from, terminator);
    return found == nullptr ? from + std::strlen(from) : found + std::strlen(terminator);
}

bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
} // namespace

bool isJsonNestingWithin(const juce::String& text, int maximumDepth)
{
    int depth = 0;
    char quote = 0; // the quote of the string being read, or none
    for (const auto* c = text.toRawUTF8(); *c != 0; ++c)
    {
        if (quote != 0)
        {
            if (*c == '\\' && c[1] != 0)
                ++c; // an escaped character, a quote among them, ends nothing
            else if (*c == quote)
                quote = 0;
        }
        else if (*c == '"' || *c == '\'')
        {
            quote = *c;
        }
        else if (*c == '[' || *c == '{')
        {
            if (++depth > maximumDepth)
                return false;
        }
        else if ((*c == ']' || *c == '}') && depth > 0)
        {
            --depth;
        }
    }
    return true;
}

bool isXmlNestingWithin(const juce::String& text, int maximumDepth)
{
    int depth = 0;
    const auto* c = text.toRawUTF8();
    while (*c != 0)
    {
        if (*c != '<')
        {
            ++c;
            continue;
        }
        if (startsWith(c, "<!--"))
        {
            c = skipPast(c, "-->");
        }
        else if (startsWith(c, "<![CDATA["))
        {
            c = skipPast(c, "]]>");
        }
        else if (startsWith(c, "<?"))
        {
            c = skipPast(c, "?>");
        }
        else if (startsWith(c, "<!"))
        {
            c = skipPast(c, ">");
        }
        else if (startsWith(c, "</"))
        {
            depth = juce::jmax(0, depth - 1);
            c = skipPast(c, ">");
        }
        else
        {
            // An element's start tag: up to its '>', past quoted attribute values.
            char quote = 0;
            char previous = 0;
            for (++c; *c != 0 && (quote != 0 || *c != '>'); ++c)
            {
                if (quote != 0 ? *c == quote : (*c == '"' || *c == '\''))
                    quote = quote != 0 ? 0 : *c;
                previous = *c;
            }
            const bool closesItself = previous == '/';
            if (*c != 0)
                ++c;
            if (!closesItself && ++depth > maximumDepth)
                return false;
        }
    }
    return true;
}
} // namespace quorindal::analytics
