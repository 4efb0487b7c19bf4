#include "SharedCountlyDestination.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace quorindal::analytics
{
namespace
{
struct ProcessDestination
{
    CountlyDestination* destination = nullptr;
    std::shared_ptr<UserIdentity> user;
    int references = 0;
};

ProcessDestination& processDestination()
{
    static ProcessDestination shared;
    return shared;
}

/** Destinations on their way out, each stopped on a thread of its own: a stop waits for a request
    in flight, and the thread that let the destination go must not. Finished threads are joined when
    the next one starts and, at the latest, when JUCE shuts down (this plug-in binary's last instance
    and editor are gone), while what a stop uses is still there. */
class StoppingDestinations : private juce::DeletedAtShutdown
{
public:
    ~StoppingDestinations() override
    {
        joinAll();
        clearSingletonInstance();
    }

    void add(std::unique_ptr<CountlyDestination> destination)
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
            // No thread to be had: stopped here, then, which waits for a request in flight.
            guard.unlock();
            destination.reset();
        }
    }

    bool waitUntilStopped(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> guard(lock);
        return stopped.wait_for(guard, timeout, [this] { return running == 0; });
    }

    JUCE_DECLARE_SINGLETON(StoppingDestinations, false)

private:
    void joinAll()
    {
        for (auto& thread : threads)
            thread.join();
        threads.clear();
    }

    std::mutex lock;
    std::condition_variable stopped;
    std::vector<std::thread> threads;
    int running = 0;
};

JUCE_IMPLEMENT_SINGLETON(StoppingDestinations)
} // namespace

SharedCountlyDestination::SharedCountlyDestination(const juce::File& analyticsFolder,
                                                   std::shared_ptr<UserIdentity> userIdentity,
                                                   const juce::String& appKey, const juce::URL& serverUrl,
                                                   const juce::String& salt)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    auto& shared = processDestination();
    if (shared.references++ == 0)
    {
        shared.user = std::move(userIdentity);
        shared.destination = new CountlyDestination(analyticsFolder, shared.user, appKey, serverUrl, salt);
        juce::Analytics::getInstance()->addDestination(shared.destination); // takes ownership
    }
    destination = shared.destination;
    user = shared.user;
}

SharedCountlyDestination::~SharedCountlyDestination()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    auto& shared = processDestination();
    if (--shared.references > 0)
        return;

    // juce::Analytics may already be gone (and have deleted its destinations) at JUCE's shutdown.
    if (auto* analytics = juce::Analytics::getInstanceWithoutCreating())
    {
        analytics->getDestinations().removeObject(shared.destination, false);
        StoppingDestinations::getInstance()->add(std::unique_ptr<CountlyDestination>(shared.destination));
    }
    shared.destination = nullptr;
    shared.user = nullptr;
}

CountlyDestination* SharedCountlyDestination::find()
{
    return processDestination().destination;
}

bool SharedCountlyDestination::waitForStoppingDestinations(std::chrono::milliseconds timeout)
{
    auto* stopping = StoppingDestinations::getInstanceWithoutCreating();
    return stopping == nullptr || stopping->waitUntilStopped(timeout);
}
} // namespace quorindal::analytics
