#pragma once

#include <cstddef>

namespace testproduct
{
// While one lives, operator new throws std::bad_alloc for any request above maxBytes, so a test can
// see a failed allocation without asking the machine for gigabytes.
class ScopedAllocationLimit
{
public:
    explicit ScopedAllocationLimit(std::size_t maxBytes);
    ~ScopedAllocationLimit();
    ScopedAllocationLimit(const ScopedAllocationLimit&) = delete;
    ScopedAllocationLimit& operator=(const ScopedAllocationLimit&) = delete;

private:
    std::size_t previous;
};
} // namespace testproduct
