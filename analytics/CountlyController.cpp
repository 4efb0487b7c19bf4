#include "CountlyController.h"

#include "HostCommandLine.h"

namespace quorindal::analytics
{
CountlyController::CountlyController(const CountlySettings& settings, Clock clockToUse)
    : clock(std::move(clockToUse)), lastSessionTime(clock()),
      user(std::make_shared<UserIdentity>(settings.analyticsFolder)), suspended(settings.startSuspended)
{
    if (!hostCommandLineContains(testAnalyticsSwitch))
    {
        destination = std::make_unique<SharedCountlyDestination>(
            settings.analyticsFolder, user, settings.appKey, settings.serverUrl, settings.salt);
        user = destination->getUser(); // the same identifier, and properties that reach the destination
    }
    // Starting suspended leaves the shared destination alone: it serves the other instances too,
    // and the owner sets this one's state as soon as it knows the consent.
    if (destination != nullptr && !suspended)
        destination->get().setSendingAllowed(true);
    juce::Analytics::getInstance()->setUserId(user->getUserId());
}

CountlyController::~CountlyController()
{
    stopTimer();
}

bool CountlyController::logEvent(const CountlyEvent& event)
{
    auto* analytics = juce::Analytics::getInstance();
    if (suspended || analytics->getDestinations().isEmpty())
        return false;
    analytics->logEvent(event.key, event.toParameters(), usageEvent);
    return true;
}

void CountlyController::setSessionActive(bool active)
{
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
    stopTimer();
    logSessionEvent(sessionEnd, true);
}

void CountlyController::setSuspended(bool shouldBeSuspended)
{
    // Only this client: juce::Analytics is one object for every instance of the process, and
    // suspending it would drop what the others log meanwhile (a session end, say).
    suspended = shouldBeSuspended;
    if (destination != nullptr)
        destination->get().setSendingAllowed(!shouldBeSuspended);
}

void CountlyController::timerCallback()
{
    logSessionEvent(sessionUpdate, true);
}

CountlyDestination* CountlyController::getDestination() const
{
    return destination != nullptr ? &destination->get() : nullptr;
}

void CountlyController::logSessionEvent(int eventType, bool withDuration)
{
    juce::StringPairArray parameters;
    if (withDuration)
    {
        const auto now = clock();
        sessionDuration = now - lastSessionTime;
        lastSessionTime = now;
        parameters.set(sessionDurationKey, juce::String(juce::roundToInt(sessionDuration.inSeconds())));
    }
    juce::Analytics::getInstance()->logEvent({}, parameters, eventType);
}
} // namespace quorindal::analytics
