#include "CountlyDestination.h"

#include "CountlyEvent.h"
#include "DeviceMetrics.h"
#include "FormPostRequest.h"
#include "JsonDocument.h"
#include "RequestCuts.h"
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
                                       const juce::String& checksumSalt, RequestLimits requestLimits)
    : juce::ThreadedAnalyticsDestination("CountlyAnalyticsThread"), appKey(applicationKey),
      requestUrl(makeRequestUrl(serverUrl)), serverAcceptable(isAcceptableServer(serverUrl)),
      salt(checksumSalt), limits(requestLimits), user(std::move(userIdentity)), eventsFile(analyticsFolder)
{
    if (!serverAcceptable)
        juce::Logger::writeToLog("Analytics are not sent: the server address is not https");
    if (!analyticsFolder.exists())
        analyticsFolder.createDirectory();
}

CountlyDestination::~CountlyDestination()
{
    saveDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(saveLockPatienceMilliseconds);
    // A short chance for the worker to send what is queued; pointless while a request is open.
    if (workerStarted && sendingAllowed.load() && !requestInFlight.load())
    {
        setBatchPeriod(0);
        juce::Thread::sleep(flushMilliseconds);
        setBatchPeriod(batchPeriodMilliseconds);
    }
    // Cancels an open request, waits for the worker without a time-out (JUCE would kill it at the
    // end of one) and hands what is left in the queue to saveUnloggedEvents. The worker's waits are
    // all bounded: the cancel ends a request at once, and the folder's lock is only ever tried.
    stopAnalyticsThread(-1);
}

void CountlyDestination::setSendingAllowed(bool allowed)
{
    if (allowed && workerStarted && !sendingAllowed.load())
    {
        retryDelay = batchPeriodMilliseconds;
        setBatchPeriod(batchPeriodMilliseconds);
    }
    sendingAllowed = allowed;
    if (allowed && juce::MessageManager::existsAndIsCurrentThread())
        startWorker();
}

void CountlyDestination::startWorker()
{
    if (workerStarted || !sendingAllowed.load())
        return;
    // Here, on the message thread, because the display list is not thread-safe.
    metricsParameters.set("metrics", toOneLineJson(getDeviceMetrics()));
    workerStarted = true;
    startAnalyticsThread(batchPeriodMilliseconds);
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

    const bool delivered = sendRequests(events);
    if (delivered) // the batch is the front of the queue, where the restored events are
    {
        const std::lock_guard<std::mutex> lock(restoredLock);
        restored.removeSent(static_cast<size_t>(events.size()),
                            std::chrono::steady_clock::now() +
                                std::chrono::milliseconds(sentLockPatienceMilliseconds));
    }
    retryDelay = delivered ? batchPeriodMilliseconds
                           : juce::jmin(retryDelay.load() * 2, maximumRetryDelayMilliseconds);
    setBatchPeriod(retryDelay.load());
    return delivered;
}

bool CountlyDestination::sendRequests(const juce::Array<AnalyticsEvent>& events)
{
    int sent = 0;
    for (const auto& part : splitIntoRequests(events))
    {
        sent += part.size();
        if (sent <= eventsDelivered)
            continue; // went out when this batch was tried before

        // A part of nothing but unknown event types needs no request; it leaves the queue all the same.
        const bool carriesSomething =
            std::any_of(part.begin(), part.end(),
                        [](const AnalyticsEvent& event)
                        { return event.eventType >= usageEvent && event.eventType <= sessionUpdate; });
        if (carriesSomething && !sendRequest(getRequestParameters(part)))
            return false;
        eventsDelivered = sent;
    }
    eventsDelivered = 0;
    return true;
}

void CountlyDestination::stopLoggingEvents()
{
    // A cancel only wakes the request, which ends on the worker: at once, or, when the server has it
    // whole, with its reply, within replyGraceMilliseconds.
    const juce::ScopedLock lock(requestLock);
    stopped = true;
    if (currentRequest != nullptr)
        currentRequest->cancel();
}

std::vector<juce::Array<CountlyDestination::AnalyticsEvent>>
CountlyDestination::splitIntoRequests(const juce::Array<AnalyticsEvent>& events)
{
    const auto starts = findRequestStarts(events);
    std::vector<juce::Array<AnalyticsEvent>> parts;
    for (size_t part = 0; part < starts.size(); ++part)
    {
        const auto end = part + 1 < starts.size() ? starts[part + 1] : static_cast<size_t>(events.size());
        parts.emplace_back(events.begin() + starts[part], static_cast<int>(end - starts[part]));
    }
    return parts;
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
    // The worker has ended: the front of its last batch may have gone out already. The front of the
    // queue is what the worker took in as it started: that stays in the files it came from, which
    // lose what went out, so only what came since is saved.
    const auto delivered =
        static_cast<size_t>(juce::jlimit(0, static_cast<int>(events.size()), eventsDelivered));
    const std::lock_guard<std::mutex> lock(restoredLock);
    const auto restoredLeft = restored.getEvents().size();
    juce::Result result = juce::Result::ok();
    try
    {
        restored.removeSent(std::min(delivered, restoredLeft), saveDeadline);
        const auto firstUnsaved = static_cast<std::ptrdiff_t>(std::max(delivered, restoredLeft));
        if (firstUnsaved < static_cast<std::ptrdiff_t>(events.size()))
            result = eventsFile.save({events.begin() + firstUnsaved, events.end()}, saveDeadline);
    }
    catch (...)
    {
        // Out of memory, say: this runs inside a destructor, which must not throw.
        result = juce::Result::fail("Out of memory");
    }
    if (result.failed())
        EventsFile::logSaveFailure(result);
}

void CountlyDestination::restoreUnloggedEvents(std::deque<AnalyticsEvent>& events)
{
    auto taken = eventsFile.take(std::chrono::steady_clock::now() +
                                 std::chrono::milliseconds(restoreLockPatienceMilliseconds));
    events = taken.getEvents();
    const std::lock_guard<std::mutex> lock(restoredLock);
    restored = std::move(taken);
}

void CountlyDestination::sendPendingCrash()
{
    // A copy, so that the lock is not held across the request: setPendingCrash, which a new plug-in
    // instance calls on the host's thread, must never wait on the network. A report is taken only
    // once, so nothing replaces this one meanwhile.
    JsonValue report;
    juce::File source;
    {
        const std::lock_guard<std::mutex> lock(crashLock);
        if (!pendingCrash.hasValue())
            return;
        report = pendingCrash;
        source = pendingCrashSource;
    }

    // The other plug-in binary, or another process, may hold the same report: whoever holds the
    // file's lock sends it, and a file that is gone was delivered already.
    const ScopedFileLock fileLock(source);
    if (!fileLock.isLocked())
    {
        if (!source.existsAsFile())
            dropPendingCrash();
        return;
    }
    if (!fileLock.pathStillNamesLockedFile())
    {
        dropPendingCrash();
        return;
    }

    auto fields = getBaseParameters();
    fields.set("crash", toOneLineJson(report));
    if (sendRequest(fields))
    {
        source.deleteFile();
        dropPendingCrash();
    }
}

void CountlyDestination::dropPendingCrash()
{
    const std::lock_guard<std::mutex> lock(crashLock);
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
        // A Countly server adds up the durations it is sent, so those of one request are added up
        // too: the last one alone would lose the time the others report.
        if (eventFields.containsKey(sessionDurationKey) && fields.containsKey(sessionDurationKey))
            eventFields.set(sessionDurationKey, juce::String(fields[sessionDurationKey].getIntValue() +
                                                             eventFields[sessionDurationKey].getIntValue()));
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

    // The parameters go in the body, as the URL would carry them in its query.
    FormPostRequest request(url.toString(false), url.getQueryString().substring(1),
                            requestUrl.getScheme().equalsIgnoreCase("http"),
                            {std::chrono::milliseconds(limits.connectionTimeoutMilliseconds),
                             std::chrono::milliseconds(limits.timeLimitMilliseconds),
                             static_cast<size_t>(replyBytesToRead),
                             std::chrono::milliseconds(replyGraceMilliseconds)});
    {
        const juce::ScopedLock lock(requestLock);
        if (stopped)
            return false;
        currentRequest = &request;
        requestInFlight = true;
    }
    // Outside the lock, so that stopLoggingEvents can cancel it. Cut short, it counts as failed.
    const auto reply = request.send();
    {
        const juce::ScopedLock lock(requestLock);
        currentRequest = nullptr;
        requestInFlight = false;
    }
    return reply.received && reply.status >= 200 && reply.status < 300 &&
           juce::String::fromUTF8(reply.body.data(), static_cast<int>(reply.body.size()))
               .containsIgnoreCase("success");
}
} // namespace quorindal::analytics
