#pragma once

#include "CountlyDestination.h"

#include <chrono>

namespace quorindal::analytics
{
/** A reference to the one Countly destination of this process (of this plug-in binary, which has
    its own juce::Analytics).

    juce::Analytics hands every event to every destination it has, so one destination per plug-in
    instance would send each event once per instance. The first reference makes the destination and
    adds it to juce::Analytics; the last one takes it out and has it stopped on a thread of its own
    (see waitForStoppingDestinations). Message thread only, or a thread that holds the
    MessageManagerLock. */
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

    /** The live destination of this process, or null. */
    static CountlyDestination* find();

    /** Waits until the destinations that the last references let go have stopped and saved what they
        could not send, or until `timeout` passed; true when they had. Any thread; call it without the
        MessageManagerLock, so that the message thread never waits on the network. A destination
        still busy with a request then finishes in the background, and at the latest when the plug-in
        binary is unloaded. */
    static bool waitForStoppingDestinations(std::chrono::milliseconds timeout);

    SharedCountlyDestination(const SharedCountlyDestination&) = delete;
    SharedCountlyDestination& operator=(const SharedCountlyDestination&) = delete;

private:
    CountlyDestination* destination = nullptr;
    std::shared_ptr<UserIdentity> user;
};
} // namespace quorindal::analytics
