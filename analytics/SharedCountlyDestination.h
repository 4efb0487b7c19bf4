#pragma once

#include "CountlyDestination.h"

#include <chrono>

namespace quorindal::analytics
{
/** A reference to the one Countly destination of this process (of this plug-in binary, which has
    its own juce::Analytics).

    juce::Analytics hands every event to every destination it has, so one destination per plug-in
    instance would send each event once per instance. The first reference makes the destination and
    adds it to juce::Analytics; the last one takes it out and has it stopped on a thread of its own, so
    that no instance's destruction waits for it. The stop is bounded (CountlyDestination's destructor),
    and JUCE's shutdown in this binary waits for it, before anything it uses can go.

    Should JUCE shut down while instances still hold references (a host that releases a VST3 component
    before it terminates the edit controller), the destination outlives juce::Analytics: events go to
    it directly, and the last reference stops it where it lets go.

    Every operation takes the analytics lock. */
class SharedCountlyDestination
{
public:
    /** `user` serves only when this reference makes the destination; see getUser. */
    SharedCountlyDestination(const juce::File& analyticsFolder, std::shared_ptr<UserIdentity> user,
                             const juce::String& appKey, const juce::URL& serverUrl,
                             const juce::String& salt);
    ~SharedCountlyDestination();

    CountlyDestination& get() const { return *destination; }
    /** The identity whose id and properties the destination sends. */
    std::shared_ptr<UserIdentity> getUser() const { return user; }

    /** This reference's say in whether the destination sends: it sends while any reference allows it.
        Every instance reads the same stored answer, and they agree once each has seen its last change;
        meanwhile one that read a withdrawal a moment before the answer came back must not silence
        those that never saw it. The destination's worker starts on the message thread; from another
        thread it is started there at the next turn of the message loop. */
    void setSendingAllowed(bool allowed);
    /** Logs an event through juce::Analytics, or straight to the destination once JUCE has shut down;
        true when it was queued. */
    bool logEvent(const juce::String& name, const juce::StringPairArray& parameters, int eventType);

    /** The live destination of this process, or null. */
    static CountlyDestination* find();

    /** Waits until the destinations that the last references let go have stopped and saved what they
        could not send, or until `timeout` passed; true when they had. Any thread, without the analytics
        lock. */
    static bool waitForStoppingDestinations(std::chrono::milliseconds timeout);

    SharedCountlyDestination(const SharedCountlyDestination&) = delete;
    SharedCountlyDestination& operator=(const SharedCountlyDestination&) = delete;

private:
    CountlyDestination* destination = nullptr;
    std::shared_ptr<UserIdentity> user;
    bool allowsSending = false;
};
} // namespace quorindal::analytics
