#pragma once

#include <chrono>

namespace analyticsTest
{
/** Steps this process's wall clock by `offset` for the object's life, as a time server or the user
    setting the clock would (the test executable replaces gettimeofday and clock_gettime: CLOCK_REALTIME
    and its coarse form read shifted; the monotonic clocks do not move). */
class WallClockShift
{
public:
    explicit WallClockShift(std::chrono::seconds offset);
    ~WallClockShift();

    WallClockShift(const WallClockShift&) = delete;
    WallClockShift& operator=(const WallClockShift&) = delete;
};
} // namespace analyticsTest
