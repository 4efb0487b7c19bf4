// HeapBuffer: a growable block of bytes whose used size, not its allocation, is its length.
// Grows geometrically (in whole pages for large granularities); shrinks only on request.
#pragma once

#include <cstddef>
#include <cstdint>

class HeapBuffer
{
public:
    static constexpr int kDefaultGranularity = 4096;

    explicit HeapBuffer(int granularity = kDefaultGranularity);
    ~HeapBuffer();
    HeapBuffer(const HeapBuffer&) = delete;
    HeapBuffer& operator=(const HeapBuffer&) = delete;

    // The data, or null while the used size is 0.
    void* Get() const { return usedSize > 0 ? data : nullptr; }
    int GetSize() const { return usedSize; }
    int GetAllocatedSize() const { return allocatedSize; }
    int GetGranularity() const { return granularity; }
    void SetGranularity(int newGranularity) { granularity = newGranularity > 0 ? newGranularity : 0; }

    // Sets the used size (negative counts as 0) and returns the data. When the memory cannot be had,
    // nothing changes and the result is null: callers must check before writing.
    void* Resize(int newSize, bool allowShrink = true);
    void Free();

    // Replaceable for tests that need a failing allocator.
    using ReallocFunction = void* (*)(void*, std::size_t);
    using MallocFunction = void* (*)(std::size_t);
    static void SetAllocatorForTesting(ReallocFunction reallocFunction, MallocFunction mallocFunction);

private:
    std::int64_t AllocationFor(std::int64_t newSize) const;

    void* data = nullptr;
    int allocatedSize = 0;
    int usedSize = 0;
    int granularity = kDefaultGranularity;
};
