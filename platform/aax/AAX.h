#pragma once
// Stand-in for the basic types of the AAX SDK library, which is not on this machine: result codes,
// type ids and the point record. Written from what the wrapper needs of them.

#include <cstdint>

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;
using AAX_CParamID = const char*;

enum AAX_EError : AAX_Result
{
    AAX_SUCCESS = 0,
    AAX_ERROR_INVALID_PARAMETER_ID = -20001,
    AAX_ERROR_NULL_OBJECT = -20004,
    AAX_ERROR_INVALID_CHUNK_INDEX = -20006,
    AAX_ERROR_INVALID_CHUNK_ID = -20007,
    AAX_ERROR_INCORRECT_CHUNK_SIZE = -20008,
};

// The result of a call from the host that threw inside the plug-in (the registration entry's, when a
// description call threw): the exception itself never reaches the host.
constexpr AAX_Result AAX_RESULT_UNEXPECTED_EXCEPTION = static_cast<AAX_Result>(0x8000FFFF);

// A four-character code: the first character in the most significant byte.
constexpr AAX_CTypeID AAX_FourCharCode(const char (&code)[5])
{
    return (static_cast<AAX_CTypeID>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<AAX_CTypeID>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<AAX_CTypeID>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<AAX_CTypeID>(static_cast<unsigned char>(code[3]));
}

struct AAX_Point
{
    float vert = 0.0f;
    float horz = 0.0f;
};
