#include "CountlyDestination.h"

#include "CountlyEvent.h"
#include "DeviceMetrics.h"
#include "JsonDocument.h"
#include "ScopedFileLock.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>

namespace quorindal::analytics
{
namespace
{
juce::URL makeRequestUrl(const juce::URL& serverUrl)
{
    auto base = serverUrl.toString(false);
    while (base.endsWithChar('/'))
        base = base.dropLastCharacters(1);
    return juce::URL(base).getChildURL("i");
}

juce::String toOneLineJson(const JsonValue& value)
{
    return JsonDocument(value).toString(true);
}

bool isLoopbackHost(const juce::String& host)
{
    if (host == "localhost" || host == "[::1]" || host == "::1")
        return true;
    const auto parts = juce::StringArray::fromTokens(host, ".", {});
    if (parts.size() != 4 || parts[0] != "127")
        return false;
    for (const auto& part : parts)
        if (part.isEmpty() || !part.containsOnly("0123456789") || part.getIntValue() > 255)
            return false;
    return true;
}
} // namespace

CountlyDestination::CountlyDestination(const juce::File& analyticsFolder,
                                       std::shared_ptr<UserIdentity> userIdentity,
                                       const juce::String& applicationKey, const juce::URL& serverUrl,
                                       const juce::String& checksumSalt)
    : juce::ThreadedAnalyticsDestination("CountlyAnalyticsThread"), appKey(applicationKey),
      requestUrl(makeRequestUrl(serverUrl)), serverAcceptable(isAcceptableServer(serverUrl)),
      salt(checksumSalt), user(std::move(userIdentity)), eventsFile(analyticsFolder)
{
    if (!serverAcceptable)
        juce::Logger::writeToLog("Analytics are not sent: the server address is not https");
    if (!analyticsFolder.exists())
        analyticsFolder.createDirectory();
}

CountlyDestination::~CountlyDestination()
{
    // A short chance for the worker to send what is queued; pointless while a request is open.
    auto stopBudget = stopBudgetMilliseconds;
    if (workerStarted && sendingAllowed.load() && !requestInFlight.load())
    {
        setBatchPeriod(0);
        juce::Thread::sleep(flushMilliseconds);
        setBatchPeriod(batchPeriodMilliseconds);
        stopBudget -= flushMilliseconds;
    }
    // Cancels an open request (which returns within about a second, so the worker ends by itself)
    // and hands what is left in the queue to saveUnloggedEvents.
    stopAnalyticsThread(stopBudget);
    if (requestInFlight.load())
        juce::Logger::writeToLog("The analytics thread did not end in time");
}

void CountlyDestination::setSendingAllowed(bool allowed)
{
    if (allowed && !workerStarted)
    {
        // Computed here, on the message thread, because the display list is not thread-safe.
        metricsParameters.set("metrics", toOneLineJson(getDeviceMetrics()));
        workerStarted = true;
        sendingAllowed = true;
        startAnalyticsThread(batchPeriodMilliseconds);
        return;
    }
    if (allowed && !sendingAllowed.load())
    {
        retryDelay = batchPeriodMilliseconds;
        setBatchPeriod(batchPeriodMilliseconds);
    }
    sendingAllowed = allowed;
}

bool CountlyDestination::setPendingCrash(const JsonValue& report, const juce::File& source)
{
    std::lock_guard<std::mutex> lock(crashLock);
    if (crashReportTaken)
        return false;
    crashReportTaken = true;
    pendingCrash = report;
    pendingCrashSource = source;
    return true;
}

bool CountlyDestination::hasPendingCrash() const
{
    std::lock_guard<std::mutex> lock(crashLock);
    return pendingCrash.hasValue();
}

bool CountlyDestination::logBatchedEvents(const juce::Array<AnalyticsEvent>& events)
{
    if (!sendingAllowed.load())
        return false; // kept in the queue (and saved at the end) until the user agrees

    sendPendingCrash();

    // A batch of nothing but unknown event types needs no request; it leaves the queue all the same.
    const bool carriesSomething =
        std::any_of(events.begin(), events.end(),
                    [](const AnalyticsEvent& event)
                    { return event.eventType >= usageEvent && event.eventType <= sessionUpdate; });
    const bool delivered = !carriesSomething || sendRequest(getRequestParameters(events));

    retryDelay = delivered ? batchPeriodMilliseconds
                           : juce::jmin(retryDelay.load() * 2, maximumRetryDelayMilliseconds);
    setBatchPeriod(retryDelay.load());
    return delivered;
}

void CountlyDestination::stopLoggingEvents()
{
    const juce::ScopedLock lock(streamLock);
    stopped = true;
    if (currentStream != nullptr)
        currentStream->cancel();
}

juce::StringPairArray
CountlyDestination::getRequestParameters(const juce::Array<AnalyticsEvent>& events) const
{
    juce::Array<AnalyticsEvent> sessionEvents, usageEvents;
    for (const auto& event : events)
    {
        if (event.eventType == usageEvent)
            usageEvents.add(event);
        else if (event.eventType >= sessionBegin && event.eventType <= sessionUpdate)
            sessionEvents.add(event);
    }

    auto fields = getBaseParameters();
    fields.addArray(getSessionParameters(sessionEvents));
    fields.addArray(getEventsParameter(usageEvents));
    return fields;
}

bool CountlyDestination::isAcceptableServer(const juce::URL& base)
{
    const auto scheme = base.getScheme().toLowerCase();
    return scheme == "https" || (scheme == "http" && isLoopbackHost(base.getDomain().toLowerCase()));
}

void CountlyDestination::saveUnloggedEvents(const std::deque<AnalyticsEvent>& events)
{
    const auto result = eventsFile.save(events);
    if (result.failed())
    {
        juce::Logger::writeToLog("Failed to save analytics events. Reason:");
        juce::Logger::writeToLog(result.getErrorMessage());
    }
}

void CountlyDestination::restoreUnloggedEvents(std::deque<AnalyticsEvent>& events)
{
    events = eventsFile.takeAll();
}

void CountlyDestination::sendPendingCrash()
{
    std::lock_guard<std::mutex> lock(crashLock);
    if (!pendingCrash.hasValue())
        return;

    // The other plug-in binary, or another process, may hold the same report: whoever holds the
    // file's lock sends it, and a file that is gone was delivered already.
    const ScopedFileLock fileLock(pendingCrashSource, ScopedFileLock::Wait::no);
    if (!fileLock.isLocked())
    {
        if (!pendingCrashSource.existsAsFile())
            dropPendingCrash();
        return;
    }
    if (!fileLock.pathStillNamesLockedFile())
    {
        dropPendingCrash();
        return;
    }

    auto fields = getBaseParameters();
    fields.set("crash", toOneLineJson(pendingCrash));
    if (sendRequest(fields))
    {
        pendingCrashSource.deleteFile();
        dropPendingCrash();
    }
}

void CountlyDestination::dropPendingCrash()
{
    pendingCrash = {};
}

juce::StringPairArray CountlyDestination::getBaseParameters() const
{
    juce::StringPairArray fields;
    fields.set("sdk_version", "16.02");
    fields.set("app_key", appKey);
    fields.set("device_id", user->getUserId());
    if (user->hasUserProperties())
    {
        JsonValue details;
        details.setObject("custom", user->getUserPropertiesJson());
        fields.set("user_details", toOneLineJson(details));
    }
    return fields;
}

juce::StringPairArray
CountlyDestination::getSessionParameters(const juce::Array<AnalyticsEvent>& sessionEvents) const
{
    juce::StringPairArray fields;
    for (const auto& event : sessionEvents)
    {
        juce::StringPairArray eventFields;
        if (event.eventType == sessionBegin)
        {
            eventFields.set("begin_session", "1");
            eventFields.addArray(metricsParameters);
        }
        else if (event.eventType == sessionEnd)
        {
            eventFields.set("end_session", "1");
            eventFields.addArray(event.parameters);
        }
        else
        {
            eventFields.addArray(event.parameters);
        }
        fields.addArray(eventFields);
    }
    return fields;
}

juce::StringPairArray
CountlyDestination::getEventsParameter(const juce::Array<AnalyticsEvent>& usageEvents) const
{
    juce::StringPairArray fields;
    if (usageEvents.isEmpty())
        return fields;

    juce::StringArray objects;
    for (const auto& event : usageEvents)
        objects.add(toOneLineJson(CountlyEvent(event).toJson()));
    fields.set("events", "[" + objects.joinIntoString(",") + "]");
    return fields;
}

juce::URL CountlyDestination::addChecksumParameter(const juce::URL& url) const
{
    // The encoded parameters exactly as they go into the request body.
    const auto body = url.toString(true).fromLastOccurrenceOf("?", false, false);
    const auto checksum = juce::SHA256((body + salt).toUTF8()).toHexString();
    return url.withParameter("checksum256", checksum);
}

bool CountlyDestination::sendRequest(const juce::StringPairArray& fields)
{
    if (!serverAcceptable)
        return false;

    auto url = requestUrl.withParameters(fields);
    if (salt.isNotEmpty())
        url = addChecksumParameter(url);

    juce::WebInputStream* stream = nullptr;
    {
        const juce::ScopedLock lock(streamLock);
        if (stopped)
            return false;
        // true: the parameters go in the body of a POST.
        currentStream = std::make_unique<juce::WebInputStream>(url, true);
        // A redirect could lead to plain http and carry the key and the device id in clear.
        currentStream->withNumRedirectsToFollow(0);
        stream = currentStream.get();
        requestInFlight = true;
    }

    // Outside the lock, so that stopLoggingEvents can cancel it.
    bool accepted = false;
    if (stream->connect(nullptr))
    {
        const auto status = stream->getStatusCode();
        juce::MemoryBlock reply;
        stream->readIntoMemoryBlock(reply, replyBytesToRead);
        accepted = status >= 200 && status < 300 && reply.toString().containsIgnoreCase("success");
    }
    requestInFlight = false;
    return accepted;
}
} // namespace quorindal::analytics
