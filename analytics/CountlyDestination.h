#pragma once

#include "EventsFile.h"
#include "JsonValue.h"
#include "UserIdentity.h"

#include <juce_analytics/juce_analytics.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace quorindal::analytics
{
/** Sends the events that juce::Analytics hands it to a Countly server, one checksummed form POST to
    "<base>/i" per batch, on JUCE's worker thread "CountlyAnalyticsThread".

    Nothing leaves while sending is not allowed (the user's consent): events wait in the queue, and
    "events.json" is only read once sending is first allowed. Unsent events go to "events.json" when
    the destination stops. A batch counts as delivered only on a 2xx answer whose first bytes say
    "success"; a failed batch is tried again after a delay that doubles with each failure. */
class CountlyDestination : public juce::ThreadedAnalyticsDestination
{
public:
    CountlyDestination(const juce::File& analyticsFolder, std::shared_ptr<UserIdentity> user,
                       const juce::String& appKey, const juce::URL& serverUrl, const juce::String& salt);
    /** Flushes briefly, then cancels an open request and saves what is left: blocks at most
        about `stopBudgetMilliseconds`. */
    ~CountlyDestination() override;

    /** Message thread. The worker starts the first time sending is allowed. */
    void setSendingAllowed(bool allowed);
    bool isSendingAllowed() const { return sendingAllowed.load(); }

    /** A crash report to send before the next batch; `source` is deleted once it was delivered, by
        whichever plug-in binary delivers it. Taken only once in this destination's life: false when
        a report was taken before. */
    bool setPendingCrash(const JsonValue& report, const juce::File& source);
    bool hasPendingCrash() const;

    int getMaximumBatchSize() override { return maximumBatchSize; }
    /** Worker thread: one request for the batch; true when the server accepted it. */
    bool logBatchedEvents(const juce::Array<AnalyticsEvent>& events) override;
    /** Stops all sending for good and cancels a request in progress. */
    void stopLoggingEvents() override;

    /** The fields of one batch request in wire order, without the checksum. */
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
    static constexpr int stopBudgetMilliseconds = 1050;

private:
    void saveUnloggedEvents(const std::deque<AnalyticsEvent>& events) override;
    void restoreUnloggedEvents(std::deque<AnalyticsEvent>& events) override;

    void sendPendingCrash();
    void dropPendingCrash();
    juce::StringPairArray getBaseParameters() const;
    juce::StringPairArray getSessionParameters(const juce::Array<AnalyticsEvent>& sessionEvents) const;
    juce::StringPairArray getEventsParameter(const juce::Array<AnalyticsEvent>& usageEvents) const;
    juce::URL addChecksumParameter(const juce::URL& url) const;
    bool sendRequest(const juce::StringPairArray& fields);

    const juce::String appKey;
    const juce::URL requestUrl;
    const bool serverAcceptable;
    const juce::String salt;
    const std::shared_ptr<UserIdentity> user;
    EventsFile eventsFile;

    juce::CriticalSection streamLock; // guards stopped and currentStream
    bool stopped = false;
    std::unique_ptr<juce::WebInputStream> currentStream;

    // Set on the message thread before the worker starts, read-only after.
    juce::StringPairArray metricsParameters;
    bool workerStarted = false;

    mutable std::mutex crashLock; // held for the whole crash request; taken before streamLock
    JsonValue pendingCrash;
    juce::File pendingCrashSource;
    bool crashReportTaken = false;

    std::atomic<bool> sendingAllowed{false};
    std::atomic<bool> requestInFlight{false};
    std::atomic<int> retryDelay{batchPeriodMilliseconds};
};
} // namespace quorindal::analytics
