#pragma once

#include "EventsFile.h"
#include "JsonValue.h"
#include "TakenEvents.h"
#include "UserIdentity.h"

#include <juce_analytics/juce_analytics.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace quorindal::analytics
{
class FormPostRequest;

/** How long one request to the server may take. A request that runs out counts as failed. */
struct RequestLimits
{
    int connectionTimeoutMilliseconds = 3000;
    int timeLimitMilliseconds = 6000; // the whole request, from connecting to the last byte read
};

/** Sends the events that juce::Analytics hands it to a Countly server, as checksummed form POSTs to
    "<base>/i" (one per batch, or per part of it, see splitIntoRequests), on JUCE's worker thread
    "CountlyAnalyticsThread".

    Nothing leaves while sending is not allowed (the user's consent): events wait in the queue, and
    "events.json" is only read once sending is first allowed. Unsent events go to "events.json" when
    the destination stops. A batch counts as delivered only on a 2xx answer whose first bytes say
    "success"; a failed batch is tried again after a delay that doubles with each failure. Every
    request is bounded: a connection time-out, and a limit for the whole request. */
class CountlyDestination : public juce::ThreadedAnalyticsDestination
{
public:
    CountlyDestination(const juce::File& analyticsFolder, std::shared_ptr<UserIdentity> user,
                       const juce::String& appKey, const juce::URL& serverUrl, const juce::String& salt,
                       RequestLimits limits = RequestLimits());
    /** Flushes briefly, cancels an open request, waits for the worker to end and saves what is left,
        all within stopBudgetMilliseconds: every wait of the worker is bounded, and events that cannot
        be saved in time into "events.json" go to a file of their own beside it (EventsFile::save). The
        worker is never killed: a thread killed inside the HTTP client can leave it locked for the rest
        of the process. */
    ~CountlyDestination() override;

    /** Under the analytics lock. The worker starts the first time sending is allowed on the message
        thread, which the device metrics need (the display list is the message thread's); allowed on
        another thread, it waits for startWorker(). */
    void setSendingAllowed(bool allowed);
    bool isSendingAllowed() const { return sendingAllowed.load(); }
    /** Message thread, under the analytics lock: starts the worker if sending is allowed. */
    void startWorker();
    /** Sending is allowed but the worker has not started yet. Under the analytics lock. */
    bool isWaitingForWorker() const { return sendingAllowed.load() && !workerStarted; }

    /** A crash report to send before the next batch; `source` is deleted once it was delivered, by
        whichever plug-in binary delivers it. Taken only once in this destination's life: false when
        a report was taken before. */
    bool setPendingCrash(const JsonValue& report, const juce::File& source);
    bool hasPendingCrash() const;

    int getMaximumBatchSize() override { return maximumBatchSize; }
    /** Worker thread: the batch's requests in order; true when the server accepted all of them. */
    bool logBatchedEvents(const juce::Array<AnalyticsEvent>& events) override;
    /** Stops all sending for good and cancels a request in progress. */
    void stopLoggingEvents() override;

    /** A batch cut into the events of one request each: a new request starts where a session begins
        after one ended, because a Countly server handles a request's begin before its end. */
    static std::vector<juce::Array<AnalyticsEvent>>
    splitIntoRequests(const juce::Array<AnalyticsEvent>& events);
    /** The fields of one request in wire order, without the checksum. */
    juce::StringPairArray getRequestParameters(const juce::Array<AnalyticsEvent>& events) const;
    int getRetryDelayMilliseconds() const { return retryDelay.load(); }
    bool isRequestInFlight() const { return requestInFlight.load(); }

    /** https, or plain http to the loopback interface (the tests' stand-in server). */
    static bool isAcceptableServer(const juce::URL& base);

    static constexpr int maximumBatchSize = 20;
    static constexpr int batchPeriodMilliseconds = 1000;
    static constexpr int maximumRetryDelayMilliseconds = 5 * 60 * 1000;
    static constexpr int replyBytesToRead = 128;
    static constexpr int flushMilliseconds = 50;
    /** How long a stop lets a request that the server has whole wait for its reply: cut off, it would
        count as failed, and its events would go again with the next run although the server has them.
        Not for a request still looking the name up, connecting or sending: that ends at once. */
    static constexpr int replyGraceMilliseconds = 500;
    /** How long a stop may take, from the destructor's start to the unsent events on disk. */
    static constexpr int stopBudgetMilliseconds = 1050;
    /** From the stop's start, how long saving may wait for the analytics folder's lock. */
    static constexpr int saveLockPatienceMilliseconds = 750;
    /** How long the worker waits for that lock to take in the stored events when it starts; they stay
        on disk for later if it cannot. */
    static constexpr int restoreLockPatienceMilliseconds = 2000;
    /** How long the worker waits for that lock to take sent events out of the files it took in; they
        stay there until the next batch went if it cannot. */
    static constexpr int sentLockPatienceMilliseconds = 250;

private:
    void saveUnloggedEvents(const std::deque<AnalyticsEvent>& events) override;
    void restoreUnloggedEvents(std::deque<AnalyticsEvent>& events) override;

    void sendPendingCrash();
    void dropPendingCrash();
    bool sendRequests(const juce::Array<AnalyticsEvent>& events);
    juce::StringPairArray getBaseParameters() const;
    juce::StringPairArray getSessionParameters(const juce::Array<AnalyticsEvent>& sessionEvents) const;
    juce::StringPairArray getEventsParameter(const juce::Array<AnalyticsEvent>& usageEvents) const;
    juce::URL addChecksumParameter(const juce::URL& url) const;
    bool sendRequest(const juce::StringPairArray& fields);

    const juce::String appKey;
    const juce::URL requestUrl;
    const bool serverAcceptable;
    const juce::String salt;
    const RequestLimits limits;
    const std::shared_ptr<UserIdentity> user;
    EventsFile eventsFile;

    // Guards stopped and currentRequest; never held across a request, so that a stop never waits.
    juce::CriticalSection requestLock;
    bool stopped = false;
    FormPostRequest* currentRequest = nullptr; // the worker's, while it sends

    // Set under the analytics lock before the worker starts, read-only after.
    juce::StringPairArray metricsParameters;
    bool workerStarted = false;

    // Set by the destructor for the save that ends the stop.
    std::chrono::steady_clock::time_point saveDeadline;

    // The stored events the worker took in as it started, at the front of the queue, and the files
    // that hold them until they were sent. Locked, as logBatchedEvents is public.
    std::mutex restoredLock;
    TakenEvents restored;

    // Worker thread: how many events at the front of the batch went out before a later part of it
    // failed. JUCE offers the same batch again (with newer events after it), so they are skipped then,
    // and left out when the queue is saved.
    int eventsDelivered = 0;

    mutable std::mutex crashLock; // guards the three below; never held across a request
    JsonValue pendingCrash;
    juce::File pendingCrashSource;
    bool crashReportTaken = false;

    std::atomic<bool> sendingAllowed{false};
    std::atomic<bool> requestInFlight{false};
    std::atomic<int> retryDelay{batchPeriodMilliseconds};
};
} // namespace quorindal::analytics
