/*
 * Checks CountlyDestination, which sends batches of juce analytics events as form POSTs to "/i",
 * together with its background worker and SharedCountlyDestination. logBatchedEvents merges
 * session begin, update and end events into request fields and cuts a batch where a session begins
 * after one ended. It signs the body with SHA-256 over body plus salt and counts only a 2xx reply
 * saying success as delivery. Failures lengthen the retry delay. Further tests cover time limits,
 * name lookups and stops; a crash report sent before a batch; events saved in the Analytics
 * folder; 20-event pacing; and consent across shared references.
 */
#include "AnalyticsTestSupport.h"
#include "CountlyDestination.h"
#include "HeldLookup.h"
#include "JsonDocument.h"
#include "ScopedFileLock.h"
#include "ScopedFileSizeLimit.h"

#include <gmock/gmock.h>

#include <future>
#include <mutex>

namespace
{
using namespace analyticsTest;
using countlyStandIn::CountlyRequest;
using countlyStandIn::Reply;
using quorindal::JsonValue;
using quorindal::analytics::CountlyDestination;
using quorindal::analytics::RequestLimits;
using quorindal::analytics::SharedCountlyDestination;
using quorindal::analytics::UserIdentity;
using Events = juce::Array<Event>;
using namespace std::chrono_literals;

// A usage event of type 0 with a timestamp, a count of 1 and one "_seg_" parameter. The first test
// shows the parameter going out as segmentation {"id": "x"}.
Event usageEvent(const juce::String& key)
{
    return makeEvent(key, 0, pairs({{"timestamp", "1700000000"}, {"count", "1"}, {"_seg_id", "x"}}));
}

// Session events by type: begin is 1 with no parameters, end is 2 and update is 3. End and update
// carry session_duration as a string.
const Event sessionBegin = makeEvent({}, 1);
Event sessionEnd(const char* seconds)
{
    return makeEvent({}, 2, pairs({{"session_duration", seconds}}));
}
Event sessionUpdate(const char* seconds)
{
    return makeEvent({}, 3, pairs({{"session_duration", seconds}}));
}

class CountlyDestinationTest : public AnalyticsTest
{
protected:
    // The Analytics folder under the temporary home. Destination, UserIdentity and saved events
    // all share it.
    juce::File folder() const { return home.getFolder().getChildFile("Analytics"); }

    // Replaces `user` on each call so that tests can read the device id and set user properties
    // for the latest destination. Sending is not yet allowed.
    std::unique_ptr<CountlyDestination> makeDestination(const juce::String& base,
                                                        const juce::String& saltToUse,
                                                        RequestLimits limits = RequestLimits())
    {
        user = std::make_shared<UserIdentity>(folder());
        return std::make_unique<CountlyDestination>(folder(), user, appKey, juce::URL(base), saltToUse,
                                                    limits);
    }

    std::unique_ptr<CountlyDestination> makeAllowedDestination(RequestLimits limits = RequestLimits())
    {
        auto destination = makeDestination(server.getBaseUrl(), salt, limits);
        destination->setSendingAllowed(true);
        return destination;
    }

    /** The requests from the `first` on, summarised. */
    std::vector<juce::String> sessionRequests(size_t first) const
    {
        const auto requests = server.getRequests();
        return summariseSessions(
            {requests.begin() + static_cast<std::ptrdiff_t>(std::min(first, requests.size())),
             requests.end()});
    }

    // Records a failure unless exactly one request arrived. With none, it returns an empty
    // request, so the caller's checks fail without indexing past the end.
    CountlyRequest onlyRequest() const
    {
        const auto requests = server.getRequests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? CountlyRequest{} : requests.front();
    }

    std::shared_ptr<UserIdentity> user;
};

// Everything travels in the body, with an empty query. The events field is JSON in which count and
// timestamp are numbers and the "_seg_" prefix is dropped inside segmentation.
TEST_F(CountlyDestinationTest, AUsageEventGoesAsAFormPostWithTheFieldsInOrder)
{
    auto destination = makeAllowedDestination();
    ASSERT_TRUE(destination->logBatchedEvents(Events{usageEvent("instance-start")}));

    const auto request = onlyRequest();
    EXPECT_THAT(request.problems, testing::IsEmpty());
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/i");
    EXPECT_EQ(request.query, "");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_THAT(toVector(request.fieldNames()),
                testing::ElementsAre("sdk_version", "app_key", "device_id", "events", "checksum256"));
    EXPECT_EQ(request.field("sdk_version"), "16.02");
    EXPECT_EQ(request.field("app_key"), appKey);
    EXPECT_EQ(request.field("device_id"), user->getUserId());
    EXPECT_EQ(
        request.field("events"),
        R"([{"key": "instance-start", "count": 1, "timestamp": 1700000000, "segmentation": {"id": "x"}}])");
}

// Each batch must produce the fields listed, between device_id and checksum256 and in that order.
// Updates of 60 and 61 add to 121. Begin, 60 and an end of 15 give 75, placed before end_session.
// Metrics appear only beside begin_session, and events appear only where the batch has usage
// events (two here).
TEST_F(CountlyDestinationTest, SessionEventsMergeIntoTheirFields)
{
    struct Case
    {
        const char* name;
        Events batch;
        std::vector<juce::String> fields;
        const char* sessionDuration;
    };
    const Case cases[] = {
        {"begin only", {sessionBegin}, {"begin_session", "metrics"}, nullptr},
        {"begin, two usage events, end",
         {sessionBegin, usageEvent("a"), usageEvent("b"), sessionEnd("30")},
         {"begin_session", "metrics", "end_session", "session_duration", "events"},
         "30"},
        {"two updates: added up, as the server adds them",
         {sessionUpdate("60"), sessionUpdate("61")},
         {"session_duration"},
         "121"},
        {"begin, update, end: all the time in one request",
         {sessionBegin, sessionUpdate("60"), sessionEnd("15")},
         {"begin_session", "metrics", "session_duration", "end_session"},
         "75"},
    };

    auto destination = makeAllowedDestination();
    for (const auto& c : cases)
    {
        const auto before = server.getNumRequests();
        ASSERT_TRUE(destination->logBatchedEvents(c.batch)) << c.name;
        const auto request = server.getRequests().at(before);
        EXPECT_THAT(request.problems, testing::IsEmpty()) << c.name;

        auto expected = std::vector<juce::String>{"sdk_version", "app_key", "device_id"};
        expected.insert(expected.end(), c.fields.begin(), c.fields.end());
        expected.push_back("checksum256");
        EXPECT_EQ(toVector(request.fieldNames()), expected) << c.name;
        EXPECT_EQ(request.field("session_duration"), c.sessionDuration != nullptr ? c.sessionDuration : "");
        EXPECT_EQ(request.json("metrics")["_app_version"].toString(), request.has("metrics") ? "2.0.4" : "");
        EXPECT_EQ(request.json("events").size(), request.has("events") ? 2 : 0);
    }
}

// Trace for "usage events stay with their part": a, the end of 5 and b go in the first request.
// The begin and c go in the second. Two begins with no end between them merge into one, while two
// ended sessions need two requests.
TEST_F(CountlyDestinationTest, ABatchIsCutWhereASessionBeginsAfterOneEnded)
{
    // A server handles a request's begin before its end: an old end must not close a new session.
    struct Case
    {
        const char* name;
        Events batch;
        std::vector<juce::String> requests;
    };
    const Case cases[] = {
        {"updates within a batch", {sessionBegin, sessionUpdate("60"), sessionUpdate("60")}, {"begin 120"}},
        {"end, then begin in one period",
         {sessionBegin, sessionEnd("10"), sessionBegin},
         {"begin 10 end", "begin"}},
        {"usage events stay with their part",
         {usageEvent("a"), sessionEnd("5"), usageEvent("b"), sessionBegin, usageEvent("c")},
         {"5 end 2 events", "begin 1 events"}},
        {"two instances' begins go together", {sessionBegin, sessionBegin}, {"begin"}},
        {"two sessions that ended",
         {sessionBegin, sessionEnd("1"), sessionBegin, sessionEnd("2")},
         {"begin 1 end", "begin 2 end"}},
    };

    auto destination = makeAllowedDestination();
    for (const auto& c : cases)
    {
        const auto before = server.getNumRequests();
        ASSERT_TRUE(destination->logBatchedEvents(c.batch)) << c.name;
        EXPECT_EQ(sessionRequests(before), c.requests) << c.name;
        for (size_t i = before; i < server.getNumRequests(); ++i)
            EXPECT_THAT(server.getRequests()[i].problems, testing::IsEmpty()) << c.name;
    }
}

// The first part succeeds and the second gets an error, so the call returns false although "begin
// 10 end" went out.
TEST_F(CountlyDestinationTest, APartThatWentOutIsNotSentAgainWhenTheBatchIsRetried)
{
    auto destination = makeAllowedDestination();
    server.setNextReplies({Reply::success, Reply::error});
    const Events batch{sessionBegin, sessionEnd("10"), sessionBegin};
    EXPECT_FALSE(destination->logBatchedEvents(batch));
    EXPECT_THAT(sessionRequests(0), testing::ElementsAre("begin 10 end", "begin"));

    // JUCE offers the same batch again, with what was logged meanwhile after it.
    EXPECT_TRUE(
        destination->logBatchedEvents(Events{sessionBegin, sessionEnd("10"), sessionBegin, usageEvent("a")}));
    EXPECT_THAT(sessionRequests(2), testing::ElementsAre("begin 1 events"));

    // After a fully delivered batch, the same events count as new and are sent in full again.
    EXPECT_TRUE(destination->logBatchedEvents(batch)) << "a new batch starts from its front";
    EXPECT_THAT(sessionRequests(3), testing::ElementsAre("begin 10 end", "begin"));
}

// A silent server must not end the call before the connection timeout nor after the whole-request
// limit plus a second. A trickling server must not end it before 2000 ms nor after 3500 ms. Either
// way, the retry delay becomes that of an ordinary failure, twice the batch period.
TEST_F(CountlyDestinationTest, AServerThatNeverAnswersIsGivenUpWithinTheLimits)
{
    struct Case
    {
        const char* name;
        Reply reply;
        RequestLimits limits;
        std::chrono::milliseconds atLeast, atMost;
    };
    const Case cases[] = {
        // Connected, then not a byte: the limit for the whole request ends it, if nothing earlier.
        {"silent, shipped limits", Reply::hang, RequestLimits(),
         std::chrono::milliseconds(RequestLimits().connectionTimeoutMilliseconds),
         std::chrono::milliseconds(RequestLimits().timeLimitMilliseconds + 1000)},
        // Bytes keep coming, but never the end: the limit for the whole request.
        {"trickling", Reply::trickle, RequestLimits{1000, 2000}, 2000ms, 3500ms},
    };
    for (const auto& c : cases)
    {
        auto destination = makeAllowedDestination(c.limits);
        server.setReply(c.reply);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(destination->logBatchedEvents(Events{usageEvent("a")})) << c.name;
        const auto took = std::chrono::steady_clock::now() - start;
        // The 100 ms slack allows for coarse timers that end a wait slightly early.
        EXPECT_GE(took, c.atLeast - 100ms) << c.name;
        EXPECT_LE(took, c.atMost) << c.name;
        EXPECT_EQ(destination->getRetryDelayMilliseconds(), 2 * CountlyDestination::batchPeriodMilliseconds)
            << c.name << ": a failure like any other";
        // Hung requests are released before the next request so that they don't hold the server.
        server.releaseHungRequests();

        server.setReply(Reply::success);
        EXPECT_TRUE(destination->logBatchedEvents(Events{usageEvent("a")}))
            << c.name << ": the next one goes";
    }
}

// A held name lookup must not delay the outcome. A stop returns within 500 ms and the worker
// within 1 s of it. With a 1000 ms connection limit, the worker gives up within 3 s of its start,
// although the lookup is held for 5 s.
TEST_F(CountlyDestinationTest, NeitherAStopNorTheConnectionLimitWaitsForALookupThatDoesNotAnswer)
{
    struct Case
    {
        const char* name;
        RequestLimits limits;
        bool stop;                        // else the connection limit ends the request
        std::chrono::milliseconds atMost; // from the stop, or from the start
    };
    // The name service holds the lookup for 5 s: a wait for it shows as that.
    const Case cases[] = {
        {"a stop while the lookup runs", RequestLimits(), true, 1000ms},
        {"the connection limit runs out during the lookup", RequestLimits{1000, 6000}, false, 3000ms},
    };
    for (const auto& c : cases)
    {
        const analyticsTest::HeldLookup lookup("held-lookup.invalid");
        auto destination = makeDestination("https://held-lookup.invalid", salt, c.limits);
        destination->setSendingAllowed(true);
        auto start = std::chrono::steady_clock::now();
        auto worker = std::async(std::launch::async,
                                 [&] { return destination->logBatchedEvents(Events{usageEvent("a")}); });
        ASSERT_TRUE(lookup.waitUntilBegun(5s)) << c.name;
        if (c.stop)
        {
            // In the stop case, timing restarts at the stop, so atMost is measured from there.
            start = std::chrono::steady_clock::now();
            destination->stopLoggingEvents();
            EXPECT_LE(std::chrono::steady_clock::now() - start, 500ms) << c.name << ": the stop itself";
        }
        EXPECT_FALSE(worker.get()) << c.name << ": cut short, the events stay in the queue";
        EXPECT_LE(std::chrono::steady_clock::now() - start, c.atMost) << c.name;
        const auto stop = std::chrono::steady_clock::now();
        // A repeat stop, after the worker has finished, must also return within 500 ms.
        destination->stopLoggingEvents();
        EXPECT_LE(std::chrono::steady_clock::now() - stop, 500ms) << c.name << ": a stop afterwards";
    }
}

// After a stop, a late success still counts as delivered within the grace period. A reply that
// never comes is given up between 50 ms before and 1 s after the grace ends, and is reported
// undelivered.
TEST_F(CountlyDestinationTest, AStopLetsARequestThatReachedTheServerWaitAMomentForItsReply)
{
    // Cut off, a request that the server has would be sent again with the next run.
    constexpr auto grace = std::chrono::milliseconds(CountlyDestination::replyGraceMilliseconds);
    struct Case
    {
        Reply reply;
        bool delivered;
        std::chrono::milliseconds atLeast, atMost; // from the stop
    };
    const Case cases[] = {
        {Reply::successLate, true, 0ms, grace},
        {Reply::hang, false, grace - 50ms, grace + 1000ms},
    };
    for (const auto& c : cases)
    {
        server.setReply(c.reply);
        auto destination = makeAllowedDestination();
        const auto before = server.getNumRequests();
        auto worker = std::async(std::launch::async,
                                 [&] { return destination->logBatchedEvents(Events{usageEvent("a")}); });
        // Waiting for the server to hold the request ensures the stop comes after the request
        // arrived.
        ASSERT_TRUE(server.waitForRequests(before + 1, 5s));
        const auto start = std::chrono::steady_clock::now();
        destination->stopLoggingEvents();
        EXPECT_LE(std::chrono::steady_clock::now() - start, 500ms)
            << static_cast<int>(c.reply) << ": the stop itself";
        EXPECT_EQ(worker.get(), c.delivered) << static_cast<int>(c.reply);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took, c.atLeast) << static_cast<int>(c.reply);
        EXPECT_LE(took, c.atMost) << static_cast<int>(c.reply);
        server.releaseHungRequests();
    }
}

// Both replies must settle within 15 s, half the 30000 ms whole-request limit, so a reader that
// read on would fail the timing. successThenEndless counts as delivered, while successPadded does
// not.
TEST_F(CountlyDestinationTest, OnlyTheFirstBytesOfTheReplyAreRead)
{
    struct Case
    {
        Reply reply;
        bool delivered;
    };
    const Case cases[] = {{Reply::successThenEndless, true}, {Reply::successPadded, false}};
    // Reading on would run into this limit.
    auto destination = makeAllowedDestination(RequestLimits{3000, 30000});
    for (const auto& c : cases)
    {
        server.setReply(c.reply);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(destination->logBatchedEvents(Events{usageEvent("a")}), c.delivered)
            << static_cast<int>(c.reply);
        EXPECT_LE(std::chrono::steady_clock::now() - start, 15s) << static_cast<int>(c.reply);
    }
    server.releaseHungRequests();
}

TEST_F(CountlyDestinationTest, TheChecksumCoversTheBodyBeforeItWithTheSalt)
{
    auto destination = makeAllowedDestination();
    // The event name holds a space, "&", "=", "/" and a non-ASCII letter, so the encoding must
    // keep the checksum's marker unambiguous.
    ASSERT_TRUE(destination->logBatchedEvents(Events{usageEvent("a b&c=d/é")}));
    const auto request = onlyRequest();
    // rfind finds the last marker, so the checksum covers every byte before it followed by the
    // salt.
    const auto marker = request.body.rfind("&checksum256=");
    ASSERT_NE(marker, std::string::npos);
    EXPECT_EQ(request.field("checksum256").toStdString(),
              countlyStandIn::sha256Hex(request.body.substr(0, marker) + salt));
    // A SHA-256 digest prints as 64 lowercase hexadecimal characters.
    EXPECT_EQ(request.field("checksum256").length(), 64);
    EXPECT_TRUE(request.field("checksum256").containsOnly("0123456789abcdef"));
}

TEST_F(CountlyDestinationTest, WithoutASaltThereIsNoChecksum)
{
    // This server expects an empty salt. It reports no problems for a request carrying no
    // checksum256 field.
    countlyStandIn::StandInCountlyServer unsaltedServer(appKey, "");
    auto destination = makeDestination(unsaltedServer.getBaseUrl(), {});
    destination->setSendingAllowed(true);
    ASSERT_TRUE(destination->logBatchedEvents(Events{usageEvent("a")}));
    const auto requests = unsaltedServer.getRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_THAT(requests[0].problems, testing::IsEmpty());
    EXPECT_FALSE(requests[0].has("checksum256"));
}

TEST_F(CountlyDestinationTest, TrailingSlashesOfTheBaseMakeNoDifference)
{
    // Three trailing slashes on the base still give the path "/i", not "////i".
    auto destination = makeDestination(server.getBaseUrl() + "///", salt);
    destination->setSendingAllowed(true);
    ASSERT_TRUE(destination->logBatchedEvents(Events{usageEvent("a")}));
    EXPECT_EQ(onlyRequest().path, "/i");
}

// A user property goes out as user_details {"custom": {...}}, placed at index 3, straight after
// device_id.
TEST_F(CountlyDestinationTest, UserPropertiesTravelAsUserDetails)
{
    auto destination = makeAllowedDestination();
    user->setUserProperty("plan", "pro");
    ASSERT_TRUE(destination->logBatchedEvents(Events{sessionBegin}));
    const auto request = onlyRequest();
    EXPECT_THAT(request.problems, testing::IsEmpty());
    EXPECT_EQ(request.fieldNames()[3], "user_details");
    EXPECT_EQ(request.field("user_details"), R"({"custom": {"plan": "pro"}})");
}

// Success and its capitalised form count as delivery. An error reply, a server error, an empty
// body and a redirect do not.
TEST_F(CountlyDestinationTest, OnlyA2xxAnswerThatSaysSuccessIsDelivery)
{
    struct Case
    {
        Reply reply;
        bool delivered;
    };
    const Case cases[] = {
        {Reply::success, true},      {Reply::successInCapitals, true}, {Reply::error, false},
        {Reply::serverError, false}, {Reply::emptyBody, false},        {Reply::redirect, false},
    };
    auto destination = makeAllowedDestination();
    for (const auto& c : cases)
    {
        server.setReply(c.reply);
        EXPECT_EQ(destination->logBatchedEvents(Events{usageEvent("a")}), c.delivered)
            << static_cast<int>(c.reply);
    }
    // Every request stayed on "/i", so the redirect's target was never requested.
    for (const auto& request : server.getRequests())
        EXPECT_EQ(request.path, "/i") << "a redirect is not followed";
}

// Each failure doubles the delay from 2000 ms, which is twice the batch period, through 256000 ms.
// The ninth failure reaches the 300000 ms cap, and it stays there. One success resets the delay to
// the batch period.
TEST_F(CountlyDestinationTest, FailedBatchesWaitLongerEachTime)
{
    auto destination = makeAllowedDestination();
    server.setReply(Reply::error);
    std::vector<int> delays;
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        destination->logBatchedEvents(Events{usageEvent("a")});
        delays.push_back(destination->getRetryDelayMilliseconds());
    }
    EXPECT_THAT(delays,
                testing::ElementsAre(2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000, 300000, 300000));

    server.setReply(Reply::success);
    destination->logBatchedEvents(Events{usageEvent("a")});
    EXPECT_EQ(destination->getRetryDelayMilliseconds(), CountlyDestination::batchPeriodMilliseconds);
}

// Type 7 is dropped. A batch of only such events sends nothing yet returns true, so it leaves the
// queue, and in a mixed batch only the usage event is sent.
TEST_F(CountlyDestinationTest, UnknownEventTypesAreLeftOut)
{
    auto destination = makeAllowedDestination();
    EXPECT_TRUE(destination->logBatchedEvents(Events{makeEvent("odd", 7)}));
    EXPECT_EQ(server.getNumRequests(), 0u) << "nothing to send, yet the batch leaves the queue";

    EXPECT_TRUE(destination->logBatchedEvents(Events{makeEvent("odd", 7), usageEvent("a")}));
    EXPECT_EQ(onlyRequest().json("events").size(), 1);
}

// Sending fails before consent is given, after it is withdrawn, and after a stop, and no request
// ever reaches the server.
TEST_F(CountlyDestinationTest, NothingLeavesUntilSendingIsAllowedNorAfterItStopped)
{
    auto destination = makeDestination(server.getBaseUrl(), salt);
    EXPECT_FALSE(destination->logBatchedEvents(Events{usageEvent("a")}));

    destination->setSendingAllowed(true);
    destination->setSendingAllowed(false);
    EXPECT_FALSE(destination->logBatchedEvents(Events{usageEvent("a")}));

    destination->setSendingAllowed(true);
    destination->stopLoggingEvents();
    EXPECT_FALSE(destination->logBatchedEvents(Events{usageEvent("a")}));
    EXPECT_EQ(server.getNumRequests(), 0u);
}

TEST_F(CountlyDestinationTest, OnlyHttpsOrTheLoopbackInterfaceIsAccepted)
{
    struct Case
    {
        const char* base;
        bool accepted;
    };
    const Case cases[] = {
        {"https://countly.example.com", true},
        {"HTTPS://countly.example.com/sub/", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.0.0.1", true},
        {"http://localhost:8080", true},
        {"http://countly.example.com", false},
        {"http://127.0.0.1.example.com", false},
        {"http://128.0.0.1", false},
        {"ftp://127.0.0.1", false},
        {"countly.example.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountlyDestination::isAcceptableServer(juce::URL(c.base)), c.accepted) << c.base;

    // A destination with an unacceptable base refuses the batch and logs why.
    ScopedLogCapture log;
    auto destination = makeDestination("http://countly.example.invalid", salt);
    destination->setSendingAllowed(true);
    EXPECT_FALSE(destination->logBatchedEvents(Events{usageEvent("a")}));
    EXPECT_TRUE(log.lines.contains("Analytics are not sent: the server address is not https"));
}

// Every crash test starts with the folder created and crash-log.json holding the same report as
// `report`.
class CountlyDestinationCrashTest : public CountlyDestinationTest
{
protected:
    void SetUp() override
    {
        CountlyDestinationTest::SetUp();
        folder().createDirectory();
        crashLog.replaceWithText(R"({"_error": "x"})");
    }

    JsonValue report = JsonValue().withProperty("_error", juce::String("x"));
    juce::File crashLog = folder().getChildFile("crash-log.json");
};

// A destination accepts a crash report once in its life. The crash goes in a request of its own
// before the events, after which the file is deleted and nothing is pending. The next batch adds
// only one request, making three.
TEST_F(CountlyDestinationCrashTest, GoesOnceBeforeTheNextBatchAndItsFileIsThenDeleted)
{
    auto destination = makeAllowedDestination();
    EXPECT_TRUE(destination->setPendingCrash(report, crashLog));
    EXPECT_FALSE(destination->setPendingCrash(report, crashLog)) << "once in a destination's life";

    ASSERT_TRUE(destination->logBatchedEvents(Events{usageEvent("a")}));
    const auto requests = server.getRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_THAT(requests[0].problems, testing::IsEmpty());
    EXPECT_THAT(toVector(requests[0].fieldNames()),
                testing::ElementsAre("sdk_version", "app_key", "device_id", "crash", "checksum256"));
    EXPECT_EQ(requests[0].field("crash"), R"({"_error": "x"})");
    EXPECT_TRUE(requests[1].has("events"));
    EXPECT_FALSE(crashLog.exists());
    EXPECT_FALSE(destination->hasPendingCrash());

    destination->logBatchedEvents(Events{usageEvent("b")});
    EXPECT_EQ(server.getNumRequests(), 3u);
}

// The crash request hangs on the server while another thread hands over a report.
TEST_F(CountlyDestinationCrashTest, HandingOverAReportNeverWaitsForTheCrashRequest)
{
    auto destination = makeAllowedDestination();
    destination->setPendingCrash(report, crashLog);
    server.setReply(Reply::hang);
    auto worker = std::async(std::launch::async,
                             [&] { return destination->logBatchedEvents(Events{usageEvent("a")}); });
    ASSERT_TRUE(server.waitForRequests(1, 5s));
    ASSERT_TRUE(server.getRequests()[0].has("crash"));

    // What a new plug-in instance does on the host's thread meanwhile.
    auto handOver =
        std::async(std::launch::async, [&] { return destination->setPendingCrash(report, crashLog); });
    // Captured before the release, so this reflects whether the hand-over waited for the hanging
    // request.
    const bool handedOverAtOnce = handOver.wait_for(100ms) == std::future_status::ready;
    EXPECT_TRUE(destination->hasPendingCrash());
    server.setReply(Reply::success);
    server.releaseHungRequests();
    EXPECT_TRUE(handedOverAtOnce);
    // The hand-over returns false because a report was taken already. The pending report stays for
    // the next batch even though the batch itself was delivered.
    EXPECT_FALSE(handOver.get()) << "a report is taken once";
    EXPECT_TRUE(worker.get()) << "the batch itself went";
    EXPECT_TRUE(destination->hasPendingCrash()) << "kept for the next batch";
}

// A server error on the crash request does not stop the events request, and both the pending
// report and its file stay. The next run sends the crash as request index 2, after the first run's
// crash and events requests.
TEST_F(CountlyDestinationCrashTest, AFailedSendKeepsTheReportAndItsFile)
{
    auto destination = makeAllowedDestination();
    destination->setPendingCrash(report, crashLog);
    server.setReply(Reply::serverError);
    destination->logBatchedEvents(Events{usageEvent("a")});
    EXPECT_TRUE(destination->hasPendingCrash());
    EXPECT_TRUE(crashLog.existsAsFile());

    server.setReply(Reply::success);
    destination->logBatchedEvents(Events{usageEvent("a")});
    EXPECT_FALSE(crashLog.exists());
    EXPECT_EQ(server.getRequests().at(2).field("crash"), R"({"_error": "x"})");
}

// Without consent, neither the crash nor the events go, and the file stays.
TEST_F(CountlyDestinationCrashTest, NeverWithoutConsent)
{
    auto destination = makeDestination(server.getBaseUrl(), salt);
    destination->setPendingCrash(report, crashLog);
    destination->logBatchedEvents(Events{usageEvent("a")});
    EXPECT_EQ(server.getNumRequests(), 0u);
    EXPECT_TRUE(crashLog.existsAsFile());
}

// While another holder locks the file, the report is not sent and stays pending. Once the file is
// gone, the next batch drops the report without sending it.
TEST_F(CountlyDestinationCrashTest, AReportThatSomeoneElseIsSendingOrHasSentIsNotSentAgain)
{
    auto destination = makeAllowedDestination();
    destination->setPendingCrash(report, crashLog);
    {
        // Another plug-in binary holds the file while it sends the same report.
        const quorindal::analytics::ScopedFileLock otherSender(crashLog);
        ASSERT_TRUE(otherSender.isLocked());
        destination->logBatchedEvents(Events{usageEvent("a")});
        EXPECT_TRUE(destination->hasPendingCrash());
        crashLog.deleteFile(); // ... and delivered it
    }
    destination->logBatchedEvents(Events{usageEvent("b")});
    EXPECT_FALSE(destination->hasPendingCrash());
    for (const auto& request : server.getRequests())
        EXPECT_FALSE(request.has("crash"));
}

class CountlyDestinationWorkerTest : public CountlyDestinationTest
{
protected:
    juce::File eventsFile() const { return folder().getChildFile("events.json"); }

    // An ASSERT in this void helper returns only from the helper. The calling test carries on
    // after a failed save.
    void storeEvents(const std::deque<Event>& events)
    {
        folder().createDirectory();
        ASSERT_TRUE(quorindal::analytics::EventsFile(folder()).save(events).wasOk());
    }

    std::vector<juce::String> eventKeys(const CountlyRequest& request)
    {
        std::vector<juce::String> keys;
        const auto events = request.json("events");
        for (int i = 0; i < events.size(); ++i)
            keys.push_back(events[i]["key"].toString());
        return keys;
    }
};

// The stored file stays untouched until consent is given. Then the stored events lead the first
// request, ahead of the queued one, and the file is removed.
TEST_F(CountlyDestinationWorkerTest, StoredEventsGoFirstOnceSendingIsAllowed)
{
    storeEvents({usageEvent("stored-1"), usageEvent("stored-2")});
    auto destination = makeDestination(server.getBaseUrl(), salt);
    destination->logEvent(usageEvent("queued"));
    EXPECT_TRUE(eventsFile().existsAsFile()) << "read only once sending is allowed";

    destination->setSendingAllowed(true);
    ASSERT_TRUE(server.waitForRequests(1, 5s));
    EXPECT_THAT(eventKeys(server.getRequests()[0]), testing::ElementsAre("stored-1", "stored-2", "queued"));
    EXPECT_FALSE(eventsFile().exists());
}

// Runs once with 50 events in events.json and once with a kept file. The server rejects the first
// request, an event is queued, and the stop's save meets a full disk. The save fails and is
// logged, but all 50 stored events remain, in order.
TEST_F(CountlyDestinationWorkerTest, TakenEventsStayOnDiskWhenTheyCanNeitherBeSentNorSaved)
{
    for (const bool kept : {false, true})
    {
        const auto where = kept ? "in a kept file" : "in events.json";
        std::deque<Event> stored;
        for (int i = 0; i < 50; ++i)
            stored.push_back(usageEvent("stored-" + juce::String(i)));
        if (kept)
        {
            juce::File written;
            ASSERT_TRUE(quorindal::analytics::EventsFile(folder()).writeKeptFile(stored, written).wasOk());
        }
        else
            storeEvents(stored);

        server.setReply(Reply::error);
        const auto requestsBefore = server.getNumRequests();
        auto destination = makeAllowedDestination();
        ASSERT_TRUE(server.waitForRequests(requestsBefore + 1, 5s)) << where;
        destination->logEvent(usageEvent("queued"));
        {
            // The disk is full when the stop saves what was not sent: what came since is lost, and
            // logged, but what was on disk stays.
            const ScopedFileSizeLimit fullDisk(0);
            ScopedLogCapture log;
            destination.reset();
            EXPECT_TRUE(log.lines.contains("Failed to save analytics events. Reason:")) << where;
        }
        const auto left = takeStoredEvents(folder());
        ASSERT_EQ(left.size(), 50u) << where;
        EXPECT_EQ(left.front().name, "stored-0") << where;
        EXPECT_EQ(left.back().name, "stored-49") << where;
    }
}

// With 45 stored events, the first request of 20 succeeds and the second hangs.
TEST_F(CountlyDestinationWorkerTest, EachBatchSentLeavesTheTakenFilesAtOnce)
{
    std::deque<Event> stored;
    for (int i = 0; i < 45; ++i)
        stored.push_back(usageEvent("stored-" + juce::String(i)));
    storeEvents(stored);

    auto destination = makeAllowedDestination();
    ASSERT_TRUE(server.waitForRequests(1, 5s));
    server.setReply(Reply::hang);
    ASSERT_TRUE(server.waitForRequests(2, 5s));

    // The first batch went: should the process die now, only the rest is on disk.
    const auto files = quorindal::analytics::EventsFile(folder()).getSeparateFiles();
    ASSERT_EQ(files.size(), 1);
    const quorindal::JsonDocument held(files[0], quorindal::analytics::EventsFile::maximumFileBytes);
    const auto onDisk = quorindal::analytics::EventsFile::fromJson(held.getRoot());
    ASSERT_EQ(onDisk.size(), 25u);
    EXPECT_EQ(onDisk.front().name, "stored-20");

    destination.reset();
    server.releaseHungRequests();
    const auto left = takeStoredEvents(folder());
    // The stop saves those 25 again, once, without duplicating them.
    ASSERT_EQ(left.size(), 25u) << "saved again when the destination stopped, and only once";
    EXPECT_EQ(left.front().name, "stored-20");
}

/** Notes when the worker hands it each batch, on the worker's own clock. */
class PacedDestination : public CountlyDestination
{
public:
    using CountlyDestination::CountlyDestination;
    // Stopped before this part goes, because the worker calls into it.
    ~PacedDestination() override { stopAnalyticsThread(-1); }

    // Records each batch's start under the mutex, because the worker thread appends while the test
    // reads.
    bool logBatchedEvents(const juce::Array<AnalyticsEvent>& events) override
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            batchStarts.push_back(std::chrono::steady_clock::now());
        }
        return CountlyDestination::logBatchedEvents(events);
    }

    std::vector<std::chrono::steady_clock::time_point> getBatchStarts()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return batchStarts;
    }

private:
    std::mutex lock;
    std::vector<std::chrono::steady_clock::time_point> batchStarts;
};

// 45 events go as 20, 20 and 5, with event-44 last, and the batch starts lie at least 500 ms
// apart.
TEST_F(CountlyDestinationWorkerTest, SendsAtMostTwentyEventsARequestAndOneRequestASecond)
{
    PacedDestination destination(folder(), std::make_shared<UserIdentity>(folder()), appKey,
                                 juce::URL(server.getBaseUrl()), salt);
    for (int i = 0; i < 45; ++i)
        destination.logEvent(usageEvent("event-" + juce::String(i)));
    destination.setSendingAllowed(true);

    ASSERT_TRUE(server.waitForRequests(3, 10s));
    const auto requests = server.getRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].json("events").size(), 20);
    EXPECT_EQ(requests[1].json("events").size(), 20);
    EXPECT_EQ(requests[2].json("events").size(), 5);
    EXPECT_EQ(eventKeys(requests[2]).back(), "event-44");

    // The pacing itself, not the requests' arrival, which a slow connection can bring closer together.
    // A second apart; without pacing they would follow at once.
    const auto starts = destination.getBatchStarts();
    ASSERT_GE(starts.size(), 3u);
    EXPECT_GE(starts[1] - starts[0], 500ms);
    EXPECT_GE(starts[2] - starts[1], 500ms);
}

// Without consent, destroying the destination appends the queued event after the stored one on
// disk.
TEST_F(CountlyDestinationWorkerTest, WithoutConsentTheQueueJoinsTheStoredEventsOnDisk)
{
    storeEvents({usageEvent("stored")});
    {
        auto destination = makeDestination(server.getBaseUrl(), salt);
        destination->logEvent(usageEvent("queued"));
    }
    EXPECT_EQ(server.getNumRequests(), 0u);
    const auto stored = takeStoredEvents(folder());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].name, "stored");
    EXPECT_EQ(stored[1].name, "queued");
}

// With a request hanging, dropping the last reference returns within 500 ms and leaves nothing for
// find(). The stopping destination then finishes within the stop budget. Both the in-flight and
// the queued events end up saved, in order.
TEST_F(CountlyDestinationWorkerTest, TheLastReferenceLetsGoAtOnceAndAHangingRequestIsCancelled)
{
    server.setReply(Reply::hang);
    auto shared = std::make_unique<SharedCountlyDestination>(
        folder(), std::make_shared<UserIdentity>(folder()), appKey, juce::URL(server.getBaseUrl()), salt);
    shared->setSendingAllowed(true);
    shared->get().logEvent(usageEvent("in-flight"));
    ASSERT_TRUE(server.waitForRequests(1, 5s));
    shared->get().logEvent(usageEvent("queued"));

    const auto start = std::chrono::steady_clock::now();
    shared.reset();
    // Letting go takes microseconds; waiting for the hanging request would take seconds.
    EXPECT_LE(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_EQ(SharedCountlyDestination::find(), nullptr);
    EXPECT_TRUE(SharedCountlyDestination::waitForStoppingDestinations(
        std::chrono::milliseconds(CountlyDestination::stopBudgetMilliseconds)))
        << "the cancel ends the request within the bound a host waits";

    const auto stored = takeStoredEvents(folder());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].name, "in-flight");
    EXPECT_EQ(stored[1].name, "queued");
    server.releaseHungRequests();
}

// Sending stays allowed while any live reference allows it. One reference's refusal doesn't
// silence another's consent. The last allowing reference's reset withdraws consent even from a
// reference that never set it.
TEST_F(CountlyDestinationWorkerTest, TheSharedDestinationSendsWhileAnyInstanceAllowsIt)
{
    const auto makeReference = [this]
    {
        return std::make_unique<SharedCountlyDestination>(folder(), std::make_shared<UserIdentity>(folder()),
                                                          appKey, juce::URL(server.getBaseUrl()), salt);
    };
    auto granted = makeReference();
    granted->setSendingAllowed(true);
    // Made while the stored answer read "no" for a moment: it never sees the answer come back.
    auto madeDuringAWithdrawal = makeReference();
    madeDuringAWithdrawal->setSendingAllowed(false);
    EXPECT_TRUE(granted->get().isSendingAllowed()) << "one instance's reading does not silence another's";
    madeDuringAWithdrawal.reset();
    EXPECT_TRUE(granted->get().isSendingAllowed());

    auto alsoGranted = makeReference();
    alsoGranted->setSendingAllowed(true);
    granted->setSendingAllowed(false);
    EXPECT_TRUE(alsoGranted->get().isSendingAllowed());
    alsoGranted->setSendingAllowed(false);
    EXPECT_FALSE(alsoGranted->get().isSendingAllowed()) << "none allows it";

    alsoGranted->setSendingAllowed(true);
    auto withdrawn = makeReference();
    alsoGranted.reset();
    EXPECT_FALSE(withdrawn->get().isSendingAllowed()) << "the one that allowed it is gone";
}

// Another holder locks the folder. The stop must still finish within the stop budget plus 500 ms,
// and no thread may be killed.
TEST_F(CountlyDestinationWorkerTest, AStopWithoutTheFolderEndsWithinItsBoundAndKeepsTheEventsBesideTheFile)
{
    storeEvents({usageEvent("stored")});
    // Another process holds the folder for as long as it likes.
    auto otherProcess = std::make_unique<quorindal::analytics::ScopedFileLock>(folder());
    ASSERT_TRUE(otherProcess->isLocked());

    ScopedLogCapture log;
    auto shared = std::make_unique<SharedCountlyDestination>(
        folder(), std::make_shared<UserIdentity>(folder()), appKey, juce::URL(server.getBaseUrl()), salt);
    shared->get().logEvent(usageEvent("queued"));
    shared->setSendingAllowed(true); // the worker now tries for the folder's lock
    const auto start = std::chrono::steady_clock::now();
    shared.reset();
    // A stop that waited for the other process would take as long as it holds the lock.
    ASSERT_TRUE(SharedCountlyDestination::waitForStoppingDestinations(3s));
    EXPECT_LE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(CountlyDestination::stopBudgetMilliseconds) + 500ms);
    EXPECT_FALSE(log.lines.joinIntoString("\n").contains("killing thread")) << log.lines.joinIntoString("\n");

    // The events land in one separate file beside the events file. Once the lock is released,
    // taking them yields stored then queued and leaves no separate files.
    const quorindal::analytics::EventsFile events(folder());
    EXPECT_EQ(events.getSeparateFiles().size(), 1);
    otherProcess.reset();
    const auto stored = takeStoredEvents(folder());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].name, "stored");
    EXPECT_EQ(stored[1].name, "queued");
    EXPECT_TRUE(events.getSeparateFiles().isEmpty());
}

// A restored begin, update of 60 and end of 5 give "begin 65 end". The newly queued begin goes in
// a request of its own.
TEST_F(CountlyDestinationWorkerTest, ARestoredSessionAndANewOneGoInRequestsOfTheirOwn)
{
    storeEvents({sessionBegin, sessionUpdate("60"), sessionEnd("5")});
    auto destination = makeDestination(server.getBaseUrl(), salt);
    destination->logEvent(sessionBegin);
    destination->setSendingAllowed(true);
    ASSERT_TRUE(server.waitForRequests(2, 5s));
    EXPECT_THAT(sessionRequests(0), testing::ElementsAre("begin 65 end", "begin"));
}

TEST_F(CountlyDestinationWorkerTest, WhatWentOutBeforeAFailureIsLeftOutOfTheSavedEvents)
{
    auto destination = makeDestination(server.getBaseUrl(), salt);
    for (const auto& event : {sessionBegin, sessionEnd("10"), sessionBegin})
        destination->logEvent(event);
    // The one queued next reply (success) is answered first, and errors follow. So "begin 10 end"
    // goes out, the last begin fails, and only that begin (type 1) is saved.
    server.setReply(Reply::error);
    server.setNextReplies({Reply::success});
    destination->setSendingAllowed(true);
    ASSERT_TRUE(server.waitForRequests(2, 5s));
    destination.reset();

    const auto stored = takeStoredEvents(folder());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].eventType, 1);
}

// The last two log lines give the failure and then the path of the write that failed.
TEST_F(CountlyDestinationWorkerTest, AFailedSaveIsLogged)
{
    // A folder that is not empty cannot be replaced by a file.
    eventsFile().getChildFile("blocker").create();
    ScopedLogCapture log;
    {
        auto destination = makeDestination(server.getBaseUrl(), salt);
        destination->logEvent(usageEvent("lost"));
    }
    ASSERT_GE(log.lines.size(), 2);
    EXPECT_EQ(log.lines[log.lines.size() - 2], "Failed to save analytics events. Reason:");
    EXPECT_TRUE(log.lines[log.lines.size() - 1].startsWith("Failed to write Json to disk at path "));
}
} // namespace
