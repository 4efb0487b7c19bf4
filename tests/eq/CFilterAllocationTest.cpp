/*
 * Replaces the global operator new and delete so that every allocation made while the counting
 * flag is set is counted, then drives each of the five band types through prepare, every setter
 * and forty 512-sample blocks and expects the count to stay zero.
 */
#include "CHighShelf.h"
#include "CHighpass.h"
#include "CLowShelf.h"
#include "CLowpass.h"
#include "CParametric.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Counts every allocation of this test program while counting is on.
namespace
{
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    if (counting.load())
        ++allocations;
    // A zero-byte request asks malloc for one byte, so it still gets a distinct non-null pointer
    // instead of reaching the throw.
    if (void* p = std::malloc(size ? size : 1))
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

// The sized form forwards to the unsized one, so both ways of deleting free through std::free.
void operator delete(void* p, std::size_t) noexcept
{
    ::operator delete(p);
}

TEST(CFilterTest, ProcessAndSettersDoNotAllocate)
{
    tolvan::CParametric bell;
    tolvan::CHighShelf highShelf;
    tolvan::CLowShelf lowShelf;
    tolvan::CHighpass highpass;
    tolvan::CLowpass lowpass;
    tolvan::CFilter* bands[] = {&bell, &highShelf, &lowShelf, &highpass, &lowpass};
    std::vector<double> block(512, 0.5);

    // Counting starts before prepare, so preparing a band must not allocate either.
    counting = true;
    for (tolvan::CFilter* band : bands)
    {
        band->prepare(48000);
        band->setFrequency(1000);
        band->setGain(-7);
        band->setQ(3);
        band->setBypassed(false);
        for (int n = 0; n < 40; ++n)
            band->process(block.data(), 512);
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
}
