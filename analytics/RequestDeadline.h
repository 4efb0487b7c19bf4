#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace quorindal::analytics
{
/** Calls `onExpiry` when an armed time limit passes before the deadline is disarmed.

    A request blocks the thread that makes it, so only another thread can end it: this one, which
    sleeps until a deadline is armed. `onExpiry` runs on that thread, under the deadline's lock, so
    once disarm() has returned the expiry of that arming can no longer come. */
class RequestDeadline : private juce::Thread
{
public:
    explicit RequestDeadline(std::function<void()> onExpiry);
    ~RequestDeadline() override;

    void arm(std::chrono::milliseconds limit);
    void disarm();

private:
    void run() override;

    const std::function<void()> onExpiry;
    std::mutex lock;
    std::condition_variable changed;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    bool quitting = false;

    JUCE_DECLARE_NON_COPYABLE(RequestDeadline)
};
} // namespace quorindal::analytics
