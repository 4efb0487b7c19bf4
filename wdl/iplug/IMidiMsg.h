#pragma once

#include <cstdint>

// One short MIDI message with its sample offset in the block.
struct IMidiMsg
{
    int32_t offset = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    uint8_t reserved = 0;
};

static_assert(sizeof(IMidiMsg) == 8, "IMidiMsg travels between processor and controller as 8 bytes");
