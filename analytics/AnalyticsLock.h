#pragma once

#include <mutex>

namespace quorindal::analytics
{
/** The lock of the analytics of this plug-in binary (each binary carries its own copy of this code).

    The analytics of every plug-in instance share state: juce::Analytics and its one Countly destination,
    that destination's reference count and the analytics timers. A host makes and destroys instances on
    threads of its own, while the timers and the editors run on JUCE's message thread, which may be gone,
    quitting, or the host's own UI thread blocked on the very call a host thread makes. So nothing here
    waits for the message thread: whoever touches that state holds this lock instead, briefly, and never
    while waiting for another thread, the network or a message loop. The audio thread never takes it.
    Recursive, because the entry points call one another. */
std::recursive_mutex& getAnalyticsLock();

/** Holds the analytics lock for its scope. */
class ScopedAnalyticsLock
{
public:
    ScopedAnalyticsLock() : guard(getAnalyticsLock()) {}

    ScopedAnalyticsLock(const ScopedAnalyticsLock&) = delete;
    ScopedAnalyticsLock& operator=(const ScopedAnalyticsLock&) = delete;

private:
    std::lock_guard<std::recursive_mutex> guard;
};
} // namespace quorindal::analytics
