#include "AnalyticsTimer.h"

#include "AnalyticsLock.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <vector>

namespace quorindal::analytics
{
using Clock = std::chrono::steady_clock;

/** The one juce::Timer of this binary's analytics: it fires when the next AnalyticsTimer is due.

    It is deleted only when JUCE shuts down, when no message is dispatched any more, so a callback
    that JUCE has begun always finds it. The timers it calls are those still registered under the
    analytics lock, which it holds meanwhile. */
class AnalyticsTimer::Queue : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    /** Under the analytics lock. Made on first use while JUCE runs; null once it has shut down. */
    static Queue* get(bool create)
    {
        auto*& queue = current();
        if (queue == nullptr && create && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            queue = new Queue;
        return queue;
    }

    void add(AnalyticsTimer& timer)
    {
        if (std::find(timers.begin(), timers.end(), &timer) == timers.end())
            timers.push_back(&timer);
        reschedule();
    }

    void remove(AnalyticsTimer& timer) noexcept
    {
        timers.erase(std::remove(timers.begin(), timers.end(), &timer), timers.end());
        if (timers.empty())
            juce::Timer::stopTimer();
    }

private:
    Queue() = default;

    ~Queue() override
    {
        // JUCE shuts down. The timers keep their state, running or not; they just never fire again.
        const ScopedAnalyticsLock lock;
        juce::Timer::stopTimer();
        current() = nullptr;
    }

    void timerCallback() override
    {
        const ScopedAnalyticsLock lock;
        const auto now = Clock::now();
        // A copy: a callback may stop, start or destroy timers, its own or others.
        dueNow.clear();
        for (auto* timer : timers)
            if (timer->due <= now)
                dueNow.push_back(timer);
        for (auto* timer : dueNow)
        {
            // Stopped, or started again, by an earlier callback of this round.
            if (std::find(timers.begin(), timers.end(), timer) == timers.end() || timer->due > now)
                continue;
            timer->due = now + std::chrono::milliseconds(timer->interval);
            timer->timerCallback();
        }
        reschedule();
    }

    void reschedule()
    {
        if (timers.empty())
        {
            juce::Timer::stopTimer();
            return;
        }
        auto next = timers.front()->due;
        for (auto* timer : timers)
            next = std::min(next, timer->due);
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
        juce::Timer::startTimer(static_cast<int>(std::max<decltype(wait)>(wait, 1)));
    }

    static Queue*& current();

    std::vector<AnalyticsTimer*> timers;
    std::vector<AnalyticsTimer*> dueNow;
};

// Out of line on purpose: the static of an inline function, like an inline static member, would be
// one object for every plug-in binary in the process (a unique symbol), and each has a JUCE of its own.
AnalyticsTimer::Queue*& AnalyticsTimer::Queue::current()
{
    static Queue* queue = nullptr;
    return queue;
}

AnalyticsTimer::~AnalyticsTimer()
{
    stopTimer();
}

void AnalyticsTimer::startTimer(int intervalMilliseconds)
{
    const ScopedAnalyticsLock lock;
    interval = std::max(1, intervalMilliseconds);
    due = Clock::now() + std::chrono::milliseconds(interval);
    if (auto* queue = Queue::get(true))
        queue->add(*this);
}

void AnalyticsTimer::stopTimer() noexcept
{
    const ScopedAnalyticsLock lock;
    interval = 0;
    if (auto* queue = Queue::get(false))
        queue->remove(*this);
}

bool AnalyticsTimer::isTimerRunning() const
{
    const ScopedAnalyticsLock lock;
    return interval > 0;
}

int AnalyticsTimer::getTimerInterval() const
{
    const ScopedAnalyticsLock lock;
    return interval;
}
} // namespace quorindal::analytics
