// Replaces operator new for the whole test program; without a limit it is plain malloc.
#include "AllocationLimit.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace
{
std::atomic<std::size_t> allocationLimit{std::numeric_limits<std::size_t>::max()};
}

testproduct::ScopedAllocationLimit::ScopedAllocationLimit(std::size_t maxBytes)
    : previous(allocationLimit.exchange(maxBytes))
{
}

testproduct::ScopedAllocationLimit::~ScopedAllocationLimit()
{
    allocationLimit.store(previous);
}

void* operator new(std::size_t size)
{
    if (size > allocationLimit.load(std::memory_order_relaxed))
        throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// GCC 12 takes the replaced pair for a mismatch once it inlines them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
