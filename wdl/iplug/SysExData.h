#pragma once

#include <cstdint>

// A SysEx message with its own bytes, so that it can wait in a ring.
struct SysExData
{
    static constexpr int32_t kMaxBytes = 1024;

    int32_t offset = 0;
    int32_t size = 0;
    uint8_t data[kMaxBytes] = {};
};
