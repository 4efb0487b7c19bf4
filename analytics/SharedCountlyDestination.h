#pragma once

#include "CountlyDestination.h"

namespace quorindal::analytics
{
/** A reference to the one Countly destination of this process (of this plug-in binary, which has
    its own juce::Analytics).

    juce::Analytics hands every event to every destination it has, so one destination per plug-in
    instance would send each event once per instance. The first reference makes the destination and
    adds it to juce::Analytics; the last one removes and deletes it. Message thread only. */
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

    SharedCountlyDestination(const SharedCountlyDestination&) = delete;
    SharedCountlyDestination& operator=(const SharedCountlyDestination&) = delete;

private:
    CountlyDestination* destination = nullptr;
    std::shared_ptr<UserIdentity> user;
};
} // namespace quorindal::analytics
