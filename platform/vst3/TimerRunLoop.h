// TimerRunLoop: the per-thread run loop behind Steinberg::Timer. Its clock is a plain millisecond
// counter that only advance() moves, so tests get exact, repeatable 40 ms and 50 ms ticks; a host
// drives it from its own main-loop timer. advance() fires every due tick in time order on the calling
// thread (a timer whose period passed several times fires several times).
#pragma once

#include "pluginterfaces/base/ftypes.h"

#include <vector>

namespace Steinberg
{

class Timer;

class TimerRunLoop
{
public:
    // The calling thread's loop.
    static TimerRunLoop& current();

    TimerRunLoop() = default;
    ~TimerRunLoop();
    TimerRunLoop(const TimerRunLoop&) = delete;
    TimerRunLoop& operator=(const TimerRunLoop&) = delete;

    // Moves the clock on and fires the ticks that fall due, the earliest first (creation order breaks ties).
    // A call from inside a tick is ignored. What a tick throws passes on to the caller; the clock is then
    // at its target all the same, and the ticks still due fire on the next call.
    void advance(uint32 milliseconds);
    uint64 now() const { return clock; }
    int32 getTimerCount() const { return static_cast<int32>(timers.size()); }

private:
    friend class Timer;
    void add(Timer* timer);
    void remove(Timer* timer);
    Timer* nextDueBy(uint64 time) const;

    std::vector<Timer*> timers;
    uint64 clock = 0;
    uint64 nextSequence = 0;
    bool advancing = false;
};

} // namespace Steinberg
