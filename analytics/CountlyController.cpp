#include "CountlyController.h"

#include "AnalyticsLock.h"
#include "HostCommandLine.h"

#include <algorithm>

namespace quorindal::analytics
{
CountlyController::CountlyController(const CountlySettings& settings, Clock clockToUse)
    : clock(std::move(clockToUse)), lastSessionTime(clock()),
      user(std::make_shared<UserIdentity>(settings.analyticsFolder)), suspended(settings.startSuspended)
{
    const ScopedAnalyticsLock lock;
    if (!hostCommandLineContains(testAnalyticsSwitch))
    {
        destination = std::make_unique<SharedCountlyDestination>(
            settings.analyticsFolder, user, settings.appKey, settings.serverUrl, settings.salt);
        user = destination->getUser(); // the same identifier, and properties that reach the destination
    }
    // Starting suspended leaves the shared destination alone: it serves the other instances too,
    // and the owner sets this one's state as soon as it knows the consent.
    if (destination != nullptr && !suspended)
        destination->setSendingAllowed(true);
    juce::Analytics::getInstance()->setUserId(user->getUserId());
}

CountlyController::~CountlyController()
{
    const ScopedAnalyticsLock lock;
    stopTimer();
    destination.reset();
}

bool CountlyController::logEvent(const CountlyEvent& event)
{
    const ScopedAnalyticsLock lock;
    return !suspended && dispatch(event.key, event.toParameters(), usageEvent);
}

void CountlyController::setSessionActive(bool active)
{
    const ScopedAnalyticsLock lock;
    if (suspended || active == isTimerRunning())
        return;

    if (!active)
    {
        endSession();
        return;
    }
    lastSessionTime = clock();
    logSessionEvent(sessionBegin, false);
    startTimer(sessionUpdateMilliseconds);
}

void CountlyController::endSession()
{
    const ScopedAnalyticsLock lock;
    stopTimer();
    logSessionEvent(sessionEnd, true);
}

void CountlyController::setSuspended(bool shouldBeSuspended)
{
    // Only this client: juce::Analytics is one object for every instance of the process, and
    // suspending it would drop what the others log meanwhile (a session end, say).
    const ScopedAnalyticsLock lock;
    suspended = shouldBeSuspended;
    if (destination != nullptr)
        destination->setSendingAllowed(!shouldBeSuspended);
}

void CountlyController::timerCallback()
{
    const ScopedAnalyticsLock lock;
    logSessionEvent(sessionUpdate, true);
}

CountlyDestination* CountlyController::getDestination() const
{
    const ScopedAnalyticsLock lock;
    return destination != nullptr ? &destination->get() : nullptr;
}

void CountlyController::logSessionEvent(int eventType, bool withDuration)
{
    juce::StringPairArray parameters;
    if (withDuration)
    {
        const auto now = clock();
        // Whole seconds, rounded; never less than none, whatever clock was given.
        const std::chrono::duration<double> duration = std::max(now - lastSessionTime, {});
        lastSessionTime = now;
        parameters.set(sessionDurationKey, juce::String(juce::roundToInt(duration.count())));
    }
    dispatch({}, parameters, eventType);
}

bool CountlyController::dispatch(const juce::String& name, const juce::StringPairArray& parameters,
                                 int eventType)
{
    if (destination != nullptr)
        return destination->logEvent(name, parameters, eventType);
    // Under "--test-analytics" there is no destination of ours; juce::Analytics may still have others.
    auto* analytics = juce::Analytics::getInstanceWithoutCreating();
    if (analytics == nullptr || analytics->getDestinations().isEmpty())
        return false;
    analytics->logEvent(name, parameters, eventType);
    return true;
}
} // namespace quorindal::analytics
