#include "RequestDeadline.h"

namespace quorindal::analytics
{
RequestDeadline::RequestDeadline(std::function<void()> expiry)
    : juce::Thread("CountlyRequestDeadline"), onExpiry(std::move(expiry))
{
    // Should it not start, requests are still bounded by their connection time-out and by a stop.
    startThread();
}

RequestDeadline::~RequestDeadline()
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        quitting = true;
    }
    changed.notify_all();
    stopThread(-1); // the loop ends as soon as it sees `quitting`
}

void RequestDeadline::arm(std::chrono::milliseconds limit)
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        deadline = std::chrono::steady_clock::now() + limit;
    }
    changed.notify_all();
}

void RequestDeadline::disarm()
{
    const std::lock_guard<std::mutex> guard(lock);
    deadline.reset();
}

void RequestDeadline::run()
{
    std::unique_lock<std::mutex> guard(lock);
    while (!quitting)
    {
        if (!deadline)
        {
            changed.wait(guard);
        }
        else if (std::chrono::steady_clock::now() >= *deadline)
        {
            deadline.reset();
            onExpiry();
        }
        else
        {
            changed.wait_until(guard, *deadline);
        }
    }
}
} // namespace quorindal::analytics
