#pragma once
// A chunk record of exactly the size a plug-in announced, its last byte right before a page that may
// not be touched: a plug-in that reads or writes past the chunk faults at once instead of going
// unnoticed.

#include "AAX_SPlugInChunk.h"

#include <cstddef>
#include <vector>

namespace ardix::aaxhost
{

class GuardedChunk
{
public:
    // Room for dataSize bytes of data; the header is zeroed and fSize set to dataSize.
    explicit GuardedChunk(size_t dataSize);
    ~GuardedChunk();
    GuardedChunk(const GuardedChunk&) = delete;
    GuardedChunk& operator=(const GuardedChunk&) = delete;

    // Null when the memory could not be had.
    AAX_SPlugInChunk* chunk() { return record; }
    size_t capacity() const { return dataCapacity; }
    // The data as the record's size field says, cut to the room there is.
    std::vector<char> data() const;

private:
    void* mapping = nullptr;
    size_t mappingSize = 0;
    AAX_SPlugInChunk* record = nullptr;
    size_t dataCapacity = 0;
};

} // namespace ardix::aaxhost
