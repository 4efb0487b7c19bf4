#include "SharedCountlyDestination.h"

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
} // namespace

SharedCountlyDestination::SharedCountlyDestination(const juce::File& analyticsFolder,
                                                   std::shared_ptr<UserIdentity> userIdentity,
                                                   const juce::String& appKey, const juce::URL& serverUrl,
                                                   const juce::String& salt)
{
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
    auto& shared = processDestination();
    if (--shared.references > 0)
        return;

    // juce::Analytics may already be gone (and have deleted its destinations) at JUCE's shutdown.
    if (auto* analytics = juce::Analytics::getInstanceWithoutCreating())
        analytics->getDestinations().removeObject(shared.destination, true);
    shared.destination = nullptr;
    shared.user = nullptr;
}

CountlyDestination* SharedCountlyDestination::find()
{
    return processDestination().destination;
}
} // namespace quorindal::analytics
