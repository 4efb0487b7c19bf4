#include "SharedCountlyDestination.h"

#include "AnalyticsLock.h"
#include "AnalyticsTimer.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace quorindal::analytics
{
namespace
{
/** Starts the destination's worker on the message thread, for a grant that came on another thread. */
class WorkerStarter : public AnalyticsTimer
{
public:
    ~WorkerStarter() override { stopTimer(); }

    void timerCallback() override
    {
        stopTimer();
        if (auto* destination = SharedCountlyDestination::find())
            destination->startWorker();
    }
};

/** Guarded by the analytics lock. */
struct ProcessDestination
{
    CountlyDestination* destination = nullptr;
    std::shared_ptr<UserIdentity> user;
    std::unique_ptr<WorkerStarter> starter;
    int references = 0;
    int referencesAllowingSending = 0;
    // False once JUCE has shut down while references were left: the destination is then ours alone.
    bool inJuceAnalytics = false;
};

ProcessDestination& processDestination()
{
    static ProcessDestination shared;
    return shared;
}

/** Destinations on their way out, each stopped on a thread of its own: a stop waits for a request in
    flight, and the thread that let the destination go must not.

    It exists while JUCE runs, from the first destination on, and goes when JUCE shuts down in this
    binary (made after juce::Analytics, it goes before it): then it waits for the stops, which are
    bounded, so that no thread outlives the code it runs, and takes a destination that is still in use
    out of juce::Analytics, which would delete it. */
class StoppingDestinations : private juce::DeletedAtShutdown
{
public:
    /** Under the analytics lock; null while JUCE is not running. */
    static StoppingDestinations* get() { return instance; }
    /** Under the analytics lock, while JUCE runs. May throw, so it is made where a destination is. */
    static void make()
    {
        if (instance == nullptr)
            instance = new StoppingDestinations;
    }

    /** Never throws: with no thread to be had, the destination is stopped here. */
    void add(std::unique_ptr<CountlyDestination> destination) noexcept
    {
        std::unique_lock<std::mutex> guard(lock);
        if (running == 0)
            joinAll();
        try
        {
            threads.emplace_back(
                [this, leaving = destination.get()]
                {
                    delete leaving; // stops the worker and saves the unsent events
                    const std::lock_guard<std::mutex> doneGuard(lock);
                    --running;
                    stopped.notify_all();
                });
            destination.release();
            ++running; // under the lock, so before the thread can count itself out
        }
        catch (...)
        {
            guard.unlock();
            destination.reset();
        }
    }

    bool waitUntilStopped(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> guard(lock);
        return stopped.wait_for(guard, timeout, [this] { return running == 0; });
    }

private:
    StoppingDestinations() = default;

    ~StoppingDestinations() override
    {
        {
            const ScopedAnalyticsLock analyticsLock;
            instance = nullptr;
            auto& shared = processDestination();
            if (shared.destination != nullptr && shared.inJuceAnalytics)
            {
                if (auto* analytics = juce::Analytics::getInstanceWithoutCreating())
                    analytics->getDestinations().removeObject(shared.destination, false);
                shared.inJuceAnalytics = false;
            }
        }
        // Without either lock: each stop counts itself out under `lock` as it ends.
        std::vector<std::thread> stopping;
        {
            const std::lock_guard<std::mutex> guard(lock);
            stopping.swap(threads);
        }
        for (auto& thread : stopping)
            thread.join();
    }

    void joinAll() noexcept
    {
        for (auto& thread : threads)
            thread.join();
        threads.clear();
    }

    static inline StoppingDestinations* instance = nullptr;
    std::mutex lock;
    std::condition_variable stopped;
    std::vector<std::thread> threads;
    int running = 0;
};
} // namespace

SharedCountlyDestination::SharedCountlyDestination(const juce::File& analyticsFolder,
                                                   std::shared_ptr<UserIdentity> userIdentity,
                                                   const juce::String& appKey, const juce::URL& serverUrl,
                                                   const juce::String& salt)
{
    const ScopedAnalyticsLock lock;
    auto& shared = processDestination();
    if (shared.destination == nullptr)
    {
        auto made = std::make_unique<CountlyDestination>(analyticsFolder, userIdentity, appKey, serverUrl, salt);
        auto starter = std::make_unique<WorkerStarter>();
        // juce::Analytics first, so that JUCE's shutdown deletes the stopping destinations before it.
        auto* analytics = juce::Analytics::getInstance();
        StoppingDestinations::make();
        analytics->addDestination(made.get()); // takes ownership
        shared.destination = made.release();
        shared.starter = std::move(starter);
        shared.user = std::move(userIdentity);
        shared.inJuceAnalytics = true;
    }
    else if (!shared.inJuceAnalytics)
    {
        // The destination lived on through a shutdown of JUCE, which now runs again.
        auto* analytics = juce::Analytics::getInstance();
        StoppingDestinations::make();
        analytics->addDestination(shared.destination);
        shared.inJuceAnalytics = true;
    }
    ++shared.references;
    destination = shared.destination;
    user = shared.user;
}

SharedCountlyDestination::~SharedCountlyDestination()
{
    std::unique_ptr<CountlyDestination> leaving;
    {
        const ScopedAnalyticsLock lock;
        auto& shared = processDestination();
        if (allowsSending)
            --shared.referencesAllowingSending;
        if (--shared.references > 0)
        {
            if (shared.referencesAllowingSending == 0)
                destination->setSendingAllowed(false);
            return;
        }

        leaving.reset(shared.destination);
        if (shared.inJuceAnalytics)
            if (auto* analytics = juce::Analytics::getInstanceWithoutCreating())
                analytics->getDestinations().removeObject(leaving.get(), false);
        shared = ProcessDestination();

        if (auto* stopping = StoppingDestinations::get())
        {
            stopping->add(std::move(leaving));
            return;
        }
    }
    // JUCE has shut down in this binary, and the host may unload it as soon as this call returns: the
    // destination is stopped here, within its bound, but without the analytics lock, which the
    // instances that other host threads make or destroy meanwhile must not wait for. It is ours alone.
    leaving.reset();
}

void SharedCountlyDestination::setSendingAllowed(bool allowed)
{
    const ScopedAnalyticsLock lock;
    auto& shared = processDestination();
    if (allowed != allowsSending)
        shared.referencesAllowingSending += allowed ? 1 : -1;
    allowsSending = allowed;
    destination->setSendingAllowed(shared.referencesAllowingSending > 0);
    if (destination->isWaitingForWorker() && shared.starter != nullptr && !shared.starter->isTimerRunning())
        shared.starter->startTimer(1);
}

bool SharedCountlyDestination::logEvent(const juce::String& name, const juce::StringPairArray& parameters,
                                        int eventType)
{
    const ScopedAnalyticsLock lock;
    if (processDestination().inJuceAnalytics)
    {
        if (auto* analytics = juce::Analytics::getInstanceWithoutCreating())
        {
            analytics->logEvent(name, parameters, eventType);
            return true;
        }
        return false;
    }
    // What juce::Analytics would have made of it, for the destination it no longer holds.
    destination->logEvent({name, eventType, juce::Time::getMillisecondCounter(), parameters, user->getUserId(), {}});
    return true;
}

CountlyDestination* SharedCountlyDestination::find()
{
    const ScopedAnalyticsLock lock;
    return processDestination().destination;
}

bool SharedCountlyDestination::waitForStoppingDestinations(std::chrono::milliseconds timeout)
{
    StoppingDestinations* stopping = nullptr;
    {
        const ScopedAnalyticsLock lock;
        stopping = StoppingDestinations::get();
    }
    return stopping == nullptr || stopping->waitUntilStopped(timeout);
}
} // namespace quorindal::analytics
