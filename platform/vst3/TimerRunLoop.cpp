#include "vst3/TimerRunLoop.h"
#include "vst3/Timer.h"

#include "pluginterfaces/base/smartpointer.h"

#include <algorithm>

namespace Steinberg
{

TimerRunLoop& TimerRunLoop::current()
{
    thread_local TimerRunLoop loop;
    return loop;
}

// A thread that ends before its timers are released leaves them stopped, not dangling.
TimerRunLoop::~TimerRunLoop()
{
    for (Timer* timer : timers)
        timer->loop = nullptr;
}

void TimerRunLoop::add(Timer* timer)
{
    timer->loop = this;
    timer->nextDue = clock + timer->interval;
    timer->sequence = nextSequence++;
    timers.push_back(timer);
}

void TimerRunLoop::remove(Timer* timer)
{
    timers.erase(std::remove(timers.begin(), timers.end(), timer), timers.end());
    timer->loop = nullptr;
}

Timer* TimerRunLoop::nextDueBy(uint64 time) const
{
    Timer* next = nullptr;
    for (Timer* timer : timers)
    {
        if (timer->nextDue > time)
            continue;
        if (!next || timer->nextDue < next->nextDue ||
            (timer->nextDue == next->nextDue && timer->sequence < next->sequence))
            next = timer;
    }
    return next;
}

void TimerRunLoop::advance(uint32 milliseconds)
{
    if (advancing)
        return;
    const uint64 target = clock + milliseconds;
    // A tick that throws ends the call with the clock at its target; the ticks still due fire on the
    // next call, and the loop can be advanced again.
    struct Advancing
    {
        TimerRunLoop& loop;
        uint64 target;
        ~Advancing()
        {
            loop.clock = target;
            loop.advancing = false;
        }
    } advancingUntil{*this, target};
    advancing = true;
    // The list is searched again after every tick: a callback may stop, release or create timers.
    while (Timer* timer = nextDueBy(target))
    {
        clock = timer->nextDue;
        timer->nextDue += timer->interval;
        // A callback that releases its own timer must not free it under us.
        const IPtr<Timer> held(timer);
        timer->callback->onTimer(timer);
    }
}

} // namespace Steinberg
