/*
 * Keeps one process-wide offset in seconds, which a WallClockShift sets and its destructor clears.
 * gettimeofday and clock_gettime are replaced here: each calls the C library's function found
 * through RTLD_NEXT, then adds the offset to the seconds of real-time readings.
 */
#include "WallClockShift.h"

#include <atomic>
#include <dlfcn.h>
#include <sys/time.h>
#include <time.h>

namespace analyticsTest
{
namespace
{
std::atomic<long> offsetSeconds{0};

using GetTimeOfDay = int (*)(timeval*, void*);
using ClockGetTime = int (*)(clockid_t, timespec*);
} // namespace

WallClockShift::WallClockShift(std::chrono::seconds offset)
{
    offsetSeconds = static_cast<long>(offset.count());
}

WallClockShift::~WallClockShift()
{
    offsetSeconds = 0;
}
} // namespace analyticsTest

// In place of the C library's, for every caller in the process.
extern "C" __attribute__((visibility("default"))) int gettimeofday(timeval* now, void* zone)
{
    // Looked up once, on the first call; the offset is added only when the real call succeeded, so
    // a failed call's buffer is left as it was.
    static const auto real =
        reinterpret_cast<analyticsTest::GetTimeOfDay>(::dlsym(RTLD_NEXT, "gettimeofday"));
    const int result = real(now, zone);
    if (result == 0)
        now->tv_sec += analyticsTest::offsetSeconds.load();
    return result;
}

extern "C" __attribute__((visibility("default"))) int clock_gettime(clockid_t clock, timespec* now)
{
    static const auto real =
        reinterpret_cast<analyticsTest::ClockGetTime>(::dlsym(RTLD_NEXT, "clock_gettime"));
    const int result = real(clock, now);
    if (result == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE))
        now->tv_sec += analyticsTest::offsetSeconds.load();
    return result;
}
