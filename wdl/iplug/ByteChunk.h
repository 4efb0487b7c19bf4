#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A growable block of bytes for state chunks. Appends grow it; reads take a byte position and
// return the position behind what was read, or -1 when the chunk is too short. Multi-byte values
// are little-endian, doubles IEEE-754 binary64.
class ByteChunk
{
public:
    static constexpr int kGranularity = 4096;

    // Each Put answers the new size, or 0 when memory ran out (the chunk is then unchanged).
    int PutBytes(const void* data, int size);
    int PutInt32(int32_t v);
    int PutDouble(double v);

    int GetBytes(void* data, int size, int startPos) const;
    int GetInt32(int32_t* v, int startPos) const;
    int GetDouble(double* v, int startPos) const;

    // Sets the size; new bytes are zero. Answers false when memory ran out.
    bool Resize(int newSize);
    void Clear() { bytes.clear(); }
    int Size() const { return static_cast<int>(bytes.size()); }
    // Null while the chunk is empty.
    uint8_t* GetData() { return bytes.empty() ? nullptr : bytes.data(); }
    const uint8_t* GetData() const { return bytes.empty() ? nullptr : bytes.data(); }

private:
    bool Reserve(size_t size);

    std::vector<uint8_t> bytes;
};
