#pragma once

namespace testsupport
{
/** How many times operator new has run in this process. Link `allocation_counter` to use it. */
long allocationCount();

/** Blocks made by operator new (or new[]) and not deleted yet. */
long liveAllocationCount();

/** Makes the n-th operator new from now on (1: the next one) throw std::bad_alloc, once; 0 makes none
    fail. */
void failAllocation(long n);
/** True once the allocation that failAllocation chose has thrown. */
bool allocationFailed();
} // namespace testsupport
