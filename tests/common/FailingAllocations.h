#pragma once
// Runs a call that a host makes into a plug-in once for every allocation it makes, with that allocation
// failing, and checks that the host gets an answer, never an exception, and that nothing is left behind.
// Link `allocation_counter` to use it.

#include "AllocationCounter.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <vector>

namespace testsupport
{
// What a call answered with its n-th allocation failing.
struct FailedCall
{
    std::int32_t result = 0;
    bool threw = false;
    // The call made at least n allocations.
    bool reachedFailure = false;
};

template <typename Call> FailedCall CallFailingAllocation(long n, Call&& call)
{
    FailedCall outcome;
    failAllocation(n);
    try
    {
        outcome.result = call();
    }
    catch (...)
    {
        outcome.threw = true;
    }
    outcome.reachedFailure = allocationFailed();
    failAllocation(0);
    return outcome;
}

enum class CountedLeaks
{
    Blocks,
    // Only what the attempt counts itself: blocks a hosted framework loses of its own do not count.
    None
};

// attempt(n) makes what it needs, runs its call with the n-th allocation failing (CallFailingAllocation)
// and is gone again; for n = 1, 2, ... until a call makes fewer than n allocations. Each answer must be
// one of answers (none: the call is to allocate nothing at all), without an exception and without a lost
// block. The first attempt runs once more beforehand, so that what the process makes once for good is
// not taken for a leak.
template <typename Attempt>
void ExpectEveryFailureAnswered(Attempt&& attempt, const std::vector<std::int32_t>& answers,
                                CountedLeaks leaks = CountedLeaks::Blocks)
{
    attempt(1);
    for (long n = 1;; ++n)
    {
        const long blocksBefore = liveAllocationCount();
        const FailedCall outcome = attempt(n);
        EXPECT_FALSE(outcome.threw) << "allocation " << n;
        if (!outcome.reachedFailure)
            break;
        if (!outcome.threw)
        {
            EXPECT_THAT(answers, ::testing::Contains(outcome.result)) << "allocation " << n;
        }
        if (leaks == CountedLeaks::Blocks)
        {
            EXPECT_EQ(liveAllocationCount(), blocksBefore) << "allocation " << n << " leaked";
        }
        if (::testing::Test::HasFailure())
            break;
    }
}
} // namespace testsupport
