#pragma once

#include <chrono>
#include <string>

namespace analyticsTest
{
/** Holds up this process's lookups of one host name (the test executable replaces getaddrinfo) for the
    object's life, or at most `longest`: a lookup of that name begins, then waits, then answers that there
    is no such name. Other names go to the real name service. One at a time. */
class HeldLookup
{
public:
    explicit HeldLookup(std::string name, std::chrono::milliseconds longest = std::chrono::seconds(5));
    /** Lets the lookups go. */
    ~HeldLookup();

    /** Waits until a lookup of the name has begun; false when none did within `timeout`. */
    bool waitUntilBegun(std::chrono::milliseconds timeout) const;

    HeldLookup(const HeldLookup&) = delete;
    HeldLookup& operator=(const HeldLookup&) = delete;
};
} // namespace analyticsTest
