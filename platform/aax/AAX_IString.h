#pragma once
// Stand-in for the SDK's text interface: how texts cross between host and plug-in.

#include <cstdint>

class AAX_IString
{
public:
    virtual ~AAX_IString() = default;
    virtual uint32_t Length() const = 0;
    // Never null.
    virtual const char* Get() const = 0;
    // Null sets the empty text.
    virtual void Set(const char* text) = 0;
};
