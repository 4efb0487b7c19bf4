/*
 * Keeps a zero-terminated string in a heap buffer. Set, Append and Insert measure their text and
 * hand it to WriteAt, which grows the buffer to position + length + bytesAfter + 1 bytes, shifts
 * the tail and copies the text in; the formatted writers print into a separate vector first and
 * then go through WriteAt the same way.
 */
#include "StringBuffer.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
int LengthOf(const char* text, int maxLen)
{
    if (!text)
        return 0;
    // Zero or a negative maxLen means no limit: "hello" gives 3 with maxLen 3 and 5 with 0.
    const size_t limit = maxLen > 0 ? static_cast<size_t>(maxLen) : static_cast<size_t>(INT32_MAX - 1);
    return static_cast<int>(strnlen(text, limit));
}
} // namespace

StringBuffer::StringBuffer(const char* text, int granularity) : buffer(granularity)
{
    if (text)
        Set(text);
}

const char* StringBuffer::Get() const
{
    const char* text = static_cast<const char*>(buffer.Get());
    // A buffer that has never been allocated has no memory to point at, so the empty literal is
    // returned.
    return text ? text : "";
}

int StringBuffer::GetLength() const
{
    return static_cast<int>(std::strlen(Get()));
}

bool StringBuffer::Owns(const char* text) const
{
    const char* start = static_cast<const char*>(buffer.Get());
    // The whole allocation counts, not only the used bytes.
    return start && text >= start && text < start + buffer.GetAllocatedSize();
}

void StringBuffer::Set(const char* text, int maxLen)
{
    WriteAt(0, text ? text : "", LengthOf(text, maxLen), 0);
}

void StringBuffer::Append(const char* text, int maxLen)
{
    WriteAt(GetLength(), text, LengthOf(text, maxLen), 0);
}

void StringBuffer::Insert(const char* text, int position, int maxLen)
{
    const int length = GetLength();
    if (position < 0)
        position = 0;
    if (position > length)
        position = length;
    // The tail after position moves along: inserting "xy" at 2 into "abcd" shifts "cd" to offset 4
    // and leaves "abxycd" in 7 bytes.
    WriteAt(position, text, LengthOf(text, maxLen), length - position);
}

void StringBuffer::WriteAt(int position, const char* text, int length, int bytesAfter)
{
    if (position < 0 || length < 0 || bytesAfter < 0 || (length > 0 && !text))
        return;
    // A text inside the buffer would move with the growth and the shift below: take a copy first.
    std::string ownCopy;
    if (length > 0 && Owns(text))
    {
        ownCopy.assign(text, static_cast<size_t>(length));
        text = ownCopy.c_str();
    }
    // Before the first allocation there is no terminator to measure, so the old length is 0.
    const int oldLength = buffer.GetSize() > 0 ? GetLength() : 0;
    const long long newSize = static_cast<long long>(position) + length + bytesAfter + 1;
    if (newSize > INT32_MAX)
        return;
    char* data = static_cast<char*>(buffer.Resize(static_cast<int>(newSize), false));
    if (!data)
        return;
    if (position > oldLength)
        std::memset(data + oldLength, 0, static_cast<size_t>(position - oldLength));
    // The tail moves before the copy, as the text lands on its old place.
    if (bytesAfter > 0)
        std::memmove(data + position + length, data + position, static_cast<size_t>(bytesAfter));
    if (length > 0)
        std::memcpy(data + position, text, static_cast<size_t>(length));
    data[newSize - 1] = 0;
}

void StringBuffer::WriteFormatted(int keptLength, int maxLen, const char* format, va_list args)
{
    if (maxLen < 0)
        maxLen = 0;
    // Formatted apart first: an argument may point into this buffer.
    std::vector<char> formatted(static_cast<size_t>(maxLen) + 1, 0);
    // Too long or failed: whatever the formatter left, at most maxLen characters, up to its first zero.
    if (format)
        std::vsnprintf(formatted.data(), formatted.size(), format, args);
    // Caps the result at maxLen characters however the formatter ended.
    formatted[static_cast<size_t>(maxLen)] = 0;
    WriteAt(keptLength, formatted.data(), static_cast<int>(std::strlen(formatted.data())), 0);
}

void StringBuffer::SetFormatted(int maxLen, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteFormatted(0, maxLen, format, args);
    va_end(args);
}

void StringBuffer::AppendFormatted(int maxLen, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteFormatted(GetLength(), maxLen, format, args);
    va_end(args);
}
