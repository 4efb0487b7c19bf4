// StringBuffer: a zero-terminated string in a HeapBuffer; its used size is the length plus one and an
// empty buffer reads as "". Texts that lie inside the buffer itself may be passed to every operation.
#pragma once

#include "HeapBuffer.h"

#include <cstdarg>

class StringBuffer
{
public:
    static constexpr int kDefaultGranularity = 128;

    explicit StringBuffer(const char* text = nullptr, int granularity = kDefaultGranularity);
    StringBuffer(const StringBuffer&) = delete;
    StringBuffer& operator=(const StringBuffer&) = delete;

    const char* Get() const;
    int GetLength() const;

    // The first maxLen characters of text (all of it when maxLen <= 0); null makes the buffer "".
    void Set(const char* text, int maxLen = 0);
    void Append(const char* text, int maxLen = 0);
    // position is limited to 0 .. length.
    void Insert(const char* text, int position, int maxLen = 0);
    // Writes length characters at position after moving the bytesAfter bytes there behind them.
    void WriteAt(int position, const char* text, int length, int bytesAfter);

    // printf-style into at most maxLen characters, replacing the text or behind it.
    void SetFormatted(int maxLen, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void AppendFormatted(int maxLen, const char* format, ...) __attribute__((format(printf, 3, 4)));

private:
    void WriteFormatted(int keptLength, int maxLen, const char* format, va_list args);
    bool Owns(const char* text) const;

    HeapBuffer buffer;
};
