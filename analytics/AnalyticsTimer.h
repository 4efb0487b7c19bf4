#pragma once

#include <chrono>

namespace quorindal::analytics
{
/** A timer of the analytics, in juce::Timer's shape, whose owner a host may destroy on any thread.

    The callbacks run on JUCE's message thread, under the analytics lock, and only while the timer is
    running: an owner that stops its timer under that lock (as its destructor does, first thing) gets no
    callback after that, and none runs while it is being destroyed. Behind every AnalyticsTimer of this
    binary is one juce::Timer that lives until JUCE shuts down, so a callback that JUCE has already
    begun never reaches a deleted object. Starting and stopping never wait for the message thread, which
    may be gone or blocked; without a message manager, a timer that starts never fires. */
class AnalyticsTimer
{
public:
    AnalyticsTimer() = default;
    /** Stops the timer. An owner with a callback of its own stops it in its own destructor first. */
    virtual ~AnalyticsTimer();

    /** Runs timerCallback every `intervalMilliseconds` (at least 1) from now on. */
    void startTimer(int intervalMilliseconds);
    void stopTimer() noexcept;
    bool isTimerRunning() const;
    int getTimerInterval() const;

    virtual void timerCallback() = 0;

    AnalyticsTimer(const AnalyticsTimer&) = delete;
    AnalyticsTimer& operator=(const AnalyticsTimer&) = delete;

private:
    class Queue;

    // Guarded by the analytics lock.
    int interval = 0; // 0 while stopped
    std::chrono::steady_clock::time_point due;
};
} // namespace quorindal::analytics
