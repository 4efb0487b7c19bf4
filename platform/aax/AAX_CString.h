/*
 * Keeps a narrow text in a std::string and serves it through the AAX_IString interface, with
 * helpers to append, clear, compare and reach the underlying string.
 */
#pragma once
// Stand-in for the SDK's own text class: a narrow (UTF-8) text that either side can own.

#include "AAX_IString.h"

#include <string>

class AAX_CString : public AAX_IString
{
public:
    AAX_CString() = default;
    // A null pointer is stored as the empty text, as in Set and Append, so Get always points at a
    // terminated string.
    explicit AAX_CString(const char* text) : text(text ? text : "") {}
    explicit AAX_CString(std::string text) : text(std::move(text)) {}

    // Counts bytes, not characters, of the UTF-8 text.
    uint32_t Length() const override { return static_cast<uint32_t>(text.size()); }
    const char* Get() const override { return text.c_str(); }
    void Set(const char* newText) override { text = newText ? newText : ""; }

    void Clear() { text.clear(); }
    void Append(const char* more) { text += more ? more : ""; }
    const std::string& StdString() const { return text; }
    bool operator==(const AAX_CString& other) const { return text == other.text; }
    bool operator!=(const AAX_CString& other) const { return text != other.text; }

private:
    std::string text;
};
