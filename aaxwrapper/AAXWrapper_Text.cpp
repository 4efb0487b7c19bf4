/*
 * Converts text between UTF-16 and UTF-8 by decoding each surrogate pair or byte sequence to one
 * code point and then encoding it again. Malformed input gives false and an empty result. LowBytes
 * keeps only the low byte of each unit and does no decoding.
 */
#include "AAXWrapper_Text.h"

using Steinberg::char16;

namespace AAXWrapper_Text
{

// Null text succeeds with an empty string.
bool Utf16ToUtf8(const char16* text, std::string& out)
{
    out.clear();
    if (!text)
        return true;
    for (size_t i = 0; text[i]; ++i)
    {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF)
        {
            // If the high surrogate is the last unit, this reads the terminator, which fails the
            // range check.
            const char32_t low = text[i + 1];
            if (low < 0xDC00 || low > 0xDFFF)
            {
                out.clear();
                return false;
            }
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        }
        else if (code >= 0xDC00 && code <= 0xDFFF)
        {
            // A lone low surrogate is an error as well.
            out.clear();
            return false;
        }
        if (code < 0x80)
            out += static_cast<char>(code);
        else if (code < 0x800)
        {
            // 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return true;
}

bool Utf8ToUtf16(const char* text, char16* out, size_t maxUnits)
{
    if (!out || maxUnits == 0)
        return false;
    size_t used = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text ? text : "");
    // Stops with one unit left free for the terminator.
    for (size_t i = 0; bytes[i] && used + 1 < maxUnits;)
    {
        const unsigned char lead = bytes[i];
        int extra = 0;
        char32_t code = 0;
        if (lead < 0x80)
            code = lead;
        else if ((lead & 0xE0) == 0xC0)
            extra = 1, code = lead & 0x1F;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2, code = lead & 0x0F;
        else if ((lead & 0xF8) == 0xF0)
            extra = 3, code = lead & 0x07;
        else
        {
            out[0] = 0;
            return false;
        }
        for (int k = 1; k <= extra; ++k)
        {
            // A truncated sequence reaches the terminator, whose top bits are not 10, so it fails
            // before reading past the end.
            if ((bytes[i + k] & 0xC0) != 0x80)
            {
                out[0] = 0;
                return false;
            }
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        i += static_cast<size_t>(extra) + 1;
        if (code >= 0x10000)
        {
            // A pair that would not fit beside the terminator ends the conversion early, and the
            // result still succeeds.
            if (used + 2 >= maxUnits)
                break;
            code -= 0x10000;
            out[used++] = static_cast<char16>(0xD800 + (code >> 10));
            out[used++] = static_cast<char16>(0xDC00 + (code & 0x3FF));
        }
        else
            out[used++] = static_cast<char16>(code);
    }
    // used is at most maxUnits - 1 here, so the terminator always fits.
    out[used] = 0;
    return true;
}

std::string LowBytes(const char16* text, size_t maxChars)
{
    std::string out;
    // Stops at maxChars, at the terminator, or at once for null text.
    for (size_t i = 0; text && text[i] && i < maxChars; ++i)
        out += static_cast<char>(text[i] & 0xFF);
    return out;
}

} // namespace AAXWrapper_Text
