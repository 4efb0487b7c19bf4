#include "vst3/TimerRunLoop.h"
#include "vst3/Timer.h"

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
    advancing = true;
    const uint64 target = clock + milliseconds;
    // The list is searched again after every tick: a callback may stop, release or create timers.
    while (Timer* timer = nextDueBy(target))
    {
        clock = timer->nextDue;
        timer->nextDue += timer->interval;
        timer->addRef(); // a callback that releases its own timer must not free it under us
        timer->callback->onTimer(timer);
        timer->release();
    }
    clock = target;
    advancing = false;
}

} // namespace Steinberg
