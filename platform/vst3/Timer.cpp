/*
 * create registers each timer with the calling thread's TimerRunLoop, and destruction stops it, so
 * a released timer leaves its loop's list.
 */
#include "vst3/Timer.h"
#include "vst3/TimerRunLoop.h"

namespace Steinberg
{

Timer* Timer::create(ITimerCallback* callback, uint32 intervalMilliseconds)
{
    if (!callback || intervalMilliseconds == 0)
        return nullptr;
    auto* timer = new Timer(callback, intervalMilliseconds);
    TimerRunLoop::current().add(timer);
    return timer;
}

Timer::Timer(ITimerCallback* timerCallback, uint32 intervalMilliseconds)
    : callback(timerCallback), interval(intervalMilliseconds)
{
}

Timer::~Timer()
{
    stop();
}

void Timer::stop()
{
    // loop is null once stopped, so a second stop does nothing.
    if (loop)
        loop->remove(this);
}

} // namespace Steinberg
