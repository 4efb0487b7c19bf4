/*
 * Manages one malloc block whose used size is kept apart from its allocated size. Resize grows
 * through AllocationFor, shrinks only when asked and the size falls well below the allocation, and
 * tries a new block plus a copy when realloc fails. The allocator functions are shared by all
 * buffers and can be swapped for tests, but blocks are always released with std::free.
 */
#include "HeapBuffer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
// File-scope pointers used by every HeapBuffer; SetAllocatorForTesting replaces them.
HeapBuffer::ReallocFunction reallocMemory = std::realloc;
HeapBuffer::MallocFunction mallocMemory = std::malloc;

// Allocator overhead assumed per block, so that large blocks fill whole pages.
constexpr std::int64_t kAllocatorOverhead = 96;
constexpr std::int64_t kPageSize = 4096;
constexpr std::int64_t kLargestPageStep = 4194304;
} // namespace

void HeapBuffer::SetAllocatorForTesting(ReallocFunction reallocFunction, MallocFunction mallocFunction)
{
    // A null argument restores the standard function.
    reallocMemory = reallocFunction ? reallocFunction : std::realloc;
    mallocMemory = mallocFunction ? mallocFunction : std::malloc;
}

HeapBuffer::HeapBuffer(int granularityInBytes)
{
    SetGranularity(granularityInBytes);
}

HeapBuffer::~HeapBuffer()
{
    Free();
}

void HeapBuffer::Free()
{
    std::free(data);
    data = nullptr;
    allocatedSize = 0;
    usedSize = 0;
}

// 64-bit arithmetic: newSize + overhead + step overflows an int near INT_MAX.
std::int64_t HeapBuffer::AllocationFor(std::int64_t newSize) const
{
    // The step is at least half the new size, so growth is geometric.
    const std::int64_t g = std::max<std::int64_t>(newSize / 2, granularity);
    std::int64_t allocation;
    if (granularity >= kPageSize)
    {
        // Example with granularity 4096 and newSize 10000: g is 5000, step 4096, and
        // (10000+96+4096)/4096*4096-96 gives 12192.
        const std::int64_t step =
            std::clamp<std::int64_t>(g / kPageSize * kPageSize, kPageSize, kLargestPageStep);
        allocation = (newSize + kAllocatorOverhead + step) / kPageSize * kPageSize - kAllocatorOverhead;
    }
    else
    {
        // Example with granularity 16 and newSize 100: g is 50, so 150 bytes are allocated.
        allocation = newSize + g;
    }
    // Capped so the result fits allocatedSize, which is an int.
    return std::min<std::int64_t>(allocation, INT_MAX);
}

void* HeapBuffer::Resize(int newSize, bool allowShrink)
{
    if (newSize < 0)
        newSize = 0;
    if (newSize == usedSize)
        return Get();

    // The mark is the smaller of half the allocation and the allocation minus four granules, but
    // at least 1. With 12192 allocated and granularity 4096 it is 1, so only a resize to 0
    // shrinks.
    const std::int64_t shrinkMark = std::max<std::int64_t>(
        1, std::min<std::int64_t>(allocatedSize / 2, allocatedSize - 4 * std::int64_t{granularity}));
    const bool grow = newSize > allocatedSize;
    const bool shrink = allowShrink && newSize < usedSize && newSize < shrinkMark;
    if (grow || shrink)
    {
        // A size of 0 releases the block completely.
        if (newSize == 0)
        {
            Free();
            return nullptr;
        }
        const std::int64_t newAllocation = AllocationFor(newSize);
        void* newData = reallocMemory(data, static_cast<std::size_t>(newAllocation));
        if (!newData)
        {
            // A failed realloc leaves the old block valid, so a fresh block is tried before giving
            // up.
            newData = mallocMemory(static_cast<std::size_t>(newAllocation));
            if (!newData)
                return nullptr; // the old block and the used size stay as they were
            if (data)
                std::memcpy(newData, data, static_cast<std::size_t>(std::min(usedSize, newSize)));
            std::free(data);
        }
        data = newData;
        allocatedSize = static_cast<int>(newAllocation);
    }
    // Inside the current allocation only the used size changes.
    usedSize = newSize;
    return Get();
}
