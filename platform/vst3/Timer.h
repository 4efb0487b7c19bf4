// Steinberg::Timer / ITimerCallback: periodic callbacks on the thread that created the timer, as the
// SDK's window-message timer gives them. There is no timer thread: the creating thread's TimerRunLoop
// fires the ticks when it is pumped (tests pump it on a fake clock). Create, stop and release a timer
// on the thread that created it; stop is synchronous and may be called from inside onTimer.
#pragma once

#include "base/source/fobject.h"

namespace Steinberg
{

class Timer;
class TimerRunLoop;

class ITimerCallback
{
public:
    virtual ~ITimerCallback() = default;
    virtual void onTimer(Timer* timer) = 0;
};

class Timer : public FObject
{
public:
    // Starts a timer on the calling thread's run loop; null for a null callback or a zero interval.
    // The caller owns the one reference.
    static Timer* create(ITimerCallback* callback, uint32 intervalMilliseconds);

    // No tick reaches the callback after this returns.
    void stop();
    bool isRunning() const { return loop != nullptr; }
    uint32 getInterval() const { return interval; }

    OBJ_METHODS(Timer, FObject)

protected:
    ~Timer() override;

private:
    friend class TimerRunLoop;
    Timer(ITimerCallback* callback, uint32 intervalMilliseconds);

    ITimerCallback* callback;
    uint32 interval;
    uint64 nextDue = 0;
    uint64 sequence = 0;
    TimerRunLoop* loop = nullptr;
};

} // namespace Steinberg
