#pragma once

#include "AnalyticsTimer.h"
#include "CountlyEvent.h"
#include "SharedCountlyDestination.h"
#include "UserIdentity.h"

#include <chrono>
#include <functional>
#include <memory>

namespace quorindal::analytics
{
struct CountlySettings
{
    juce::URL serverUrl;
    juce::String appKey;
    juce::File analyticsFolder;
    bool startSuspended = true;
    juce::String salt; // empty: requests carry no checksum
};

/** The Countly client of one plug-in instance: logs usage events through juce::Analytics and keeps
    the Countly session (a begin, an update every 60 s, an end, each with the seconds since the
    previous one). Suspending it stops this client's new logging, and sending by the process's
    destination. Any thread: every entry takes the analytics lock. */
class CountlyController : public AnalyticsTimer
{
public:
    /** A monotonic clock: a session's length is the time that passed while the host ran, which a wall
        clock stepped back or forward, or a machine's sleep, would not give. */
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit CountlyController(const CountlySettings& settings,
                               Clock clock = &std::chrono::steady_clock::now);
    /** Logs no session end; releases this instance's share of the process's destination. */
    ~CountlyController() override;

    /** True when the event was queued, false when it was dropped: the client is suspended, or there is
        no destination to take it. */
    bool logEvent(const CountlyEvent& event);
    /** Begins or ends the session; ignored while suspended or when nothing changes. */
    void setSessionActive(bool active);
    void endSession();
    void setSuspended(bool shouldBeSuspended);
    bool isSuspended() const { return suspended; }

    /** The 60-second session update. */
    void timerCallback() override;

    UserIdentity& getUser() { return *user; }
    /** Null under "--test-analytics". */
    CountlyDestination* getDestination() const;

    static constexpr int sessionUpdateMilliseconds = 60000;
    static constexpr const char* testAnalyticsSwitch = "--test-analytics";

private:
    void logSessionEvent(int eventType, bool withDuration);
    /** Hands an event to the process's destination; true when one took it. */
    bool dispatch(const juce::String& name, const juce::StringPairArray& parameters, int eventType);

    Clock clock;
    std::chrono::steady_clock::time_point lastSessionTime;
    std::shared_ptr<UserIdentity> user;
    bool suspended;
    std::unique_ptr<SharedCountlyDestination> destination;
};
} // namespace quorindal::analytics
