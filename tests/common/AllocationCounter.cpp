// Counts heap allocations so a test can tell that an audio path allocates nothing, and makes a chosen
// one fail so a test can see what runs out of memory gracefully. JUCE's buffers allocate with malloc and
// friends, the standard library with operator new, so both are replaced; operator new goes through
// malloc and is counted there. Under a sanitizer, whose runtime owns malloc, only operator new is.
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ARDIX_SANITIZER_OWNS_MALLOC 1
#else
#define ARDIX_SANITIZER_OWNS_MALLOC 0
#endif

#if !ARDIX_SANITIZER_OWNS_MALLOC
extern "C"
{
    // glibc's own allocator, under the names it exports for wrappers like these.
    void* __libc_malloc(std::size_t size);
    void* __libc_calloc(std::size_t count, std::size_t size);
    void* __libc_realloc(void* pointer, std::size_t size);
}
#endif

namespace
{
std::atomic<long> allocations{0};
std::atomic<long> liveBlocks{0};
// Operator news until the chosen one fails; 0 when none is chosen.
std::atomic<long> untilFailure{0};
std::atomic<bool> failed{false};

bool ChosenToFail()
{
    long left = untilFailure.load(std::memory_order_relaxed);
    while (left > 0)
    {
        if (untilFailure.compare_exchange_weak(left, left - 1, std::memory_order_relaxed))
            return left == 1;
    }
    return false;
}
} // namespace

long testsupport::allocationCount()
{
    return allocations.load();
}

long testsupport::liveAllocationCount()
{
    return liveBlocks.load();
}

void testsupport::failAllocation(long n)
{
    failed.store(false);
    untilFailure.store(n > 0 ? n : 0);
}

bool testsupport::allocationFailed()
{
    return failed.load();
}

#if !ARDIX_SANITIZER_OWNS_MALLOC
extern "C" void* malloc(std::size_t size)
{
    ++allocations;
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size)
{
    ++allocations;
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, std::size_t size)
{
    ++allocations;
    return __libc_realloc(pointer, size);
}
#endif

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    if (ChosenToFail())
    {
        failed.store(true);
        throw std::bad_alloc();
    }
#if ARDIX_SANITIZER_OWNS_MALLOC
    ++allocations;
#endif
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    ++liveBlocks;
    return p;
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

// Replaced too, so that a sanitizer's own versions never hand out what the replaced delete frees.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return operator new(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* p) noexcept
{
    if (p)
        --liveBlocks;
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    operator delete(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    operator delete(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    operator delete(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    operator delete(p);
}

#pragma GCC diagnostic pop
