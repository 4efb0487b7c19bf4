#pragma once

#include <cstdint>

// A SysEx message; the bytes belong to the sender.
struct ISysEx
{
    int32_t offset = 0;
    int32_t size = 0;
    const uint8_t* data = nullptr;
};
