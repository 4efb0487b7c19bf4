#pragma once
// Text conversions between the AAX side (narrow texts, UTF-8 on this platform) and the VST3 side
// (UTF-16).

#include "pluginterfaces/base/ftypes.h"

#include <string>

namespace AAXWrapper_Text
{
// False (and an empty text) for a broken surrogate pair.
bool Utf16ToUtf8(const Steinberg::char16* text, std::string& out);
// Converts at most maxUnits - 1 code units and always terminates; false (and an empty text) for bytes
// that are no UTF-8.
bool Utf8ToUtf16(const char* text, Steinberg::char16* out, size_t maxUnits);
// The low byte of each UTF-16 unit, at most maxChars characters (the framework's names are ASCII).
std::string LowBytes(const Steinberg::char16* text, size_t maxChars);
} // namespace AAXWrapper_Text
