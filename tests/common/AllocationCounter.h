#pragma once

namespace testsupport
{
/** How many times operator new has run in this process. Link `allocation_counter` to use it. */
long allocationCount();
} // namespace testsupport
