/*
 * Keeps bytes in a vector whose capacity grows in kGranularity steps and encodes values byte by
 * byte in a fixed little-endian order. Every Put appends through PutBytes, and every Get reads
 * through GetBytes at a given position. Each Get returns the position after its value, so reads
 * chain: pos = GetInt32(&a, 0), then GetDouble(&d, pos).
 */
#include "ByteChunk.h"

#include <cstring>
#include <new>
#include <stdexcept>

bool ByteChunk::Reserve(size_t size)
{
    if (size <= bytes.capacity())
        return true;
    try
    {
        // Rounds up to whole granules: 5000 bytes needs 2, so 8192 is reserved.
        const size_t pages = (size + kGranularity - 1) / kGranularity;
        bytes.reserve(pages * kGranularity);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    catch (const std::length_error&)
    {
        return false;
    }
}

bool ByteChunk::Resize(int newSize)
{
    if (newSize < 0)
        newSize = 0;
    if (!Reserve(static_cast<size_t>(newSize)))
        return false;
    // Added bytes are zero; shrinking keeps the reserved capacity.
    bytes.resize(static_cast<size_t>(newSize), 0);
    return true;
}

int ByteChunk::PutBytes(const void* data, int size)
{
    // A null pointer is accepted only with size 0, which appends nothing.
    if (size < 0 || (size > 0 && !data))
        return 0;
    // Adds in 64 bits so that the sum cannot overflow int, and caps it so Size() still fits an
    // int.
    const int64_t newSize = static_cast<int64_t>(bytes.size()) + size;
    if (newSize > INT32_MAX || !Reserve(static_cast<size_t>(newSize)))
        return 0;
    const uint8_t* src = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), src, src + size);
    return Size();
}

int ByteChunk::PutInt32(int32_t v)
{
    // The unsigned cast keeps the shifts well defined for negatives: -2 becomes 0xFFFFFFFE and is
    // written FE FF FF FF.
    const uint32_t u = static_cast<uint32_t>(v);
    const uint8_t le[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                           static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
    return PutBytes(le, 4);
}

int ByteChunk::PutDouble(double v)
{
    uint64_t u = 0;
    // memcpy copies the double's bit pattern into an integer so it can be split into bytes.
    std::memcpy(&u, &v, sizeof u);
    uint8_t le[8];
    for (int i = 0; i < 8; ++i)
        le[i] = static_cast<uint8_t>(u >> (8 * i));
    return PutBytes(le, 8);
}

int ByteChunk::GetBytes(void* data, int size, int startPos) const
{
    // A read may end exactly at the end: 4 bytes at position 4 of an 8-byte chunk succeed and
    // return 8.
    if (startPos < 0 || size < 0 || static_cast<int64_t>(startPos) + size > Size())
        return -1;
    // Skipped for size 0, so data may then be null.
    if (size > 0)
        std::memcpy(data, bytes.data() + startPos, static_cast<size_t>(size));
    return startPos + size;
}

int ByteChunk::GetInt32(int32_t* v, int startPos) const
{
    uint8_t le[4];
    const int pos = GetBytes(le, 4, startPos);
    if (pos < 0)
        return -1;
    *v = static_cast<int32_t>(static_cast<uint32_t>(le[0]) | static_cast<uint32_t>(le[1]) << 8 |
                              static_cast<uint32_t>(le[2]) << 16 | static_cast<uint32_t>(le[3]) << 24);
    return pos;
}

int ByteChunk::GetDouble(double* v, int startPos) const
{
    uint8_t le[8];
    const int pos = GetBytes(le, 8, startPos);
    if (pos < 0)
        return -1;
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= static_cast<uint64_t>(le[i]) << (8 * i);
    // Copies the rebuilt bit pattern back into a double.
    std::memcpy(v, &u, sizeof u);
    return pos;
}
