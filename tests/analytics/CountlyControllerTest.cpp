/*
 * Checks how CountlyController turns a plug-in's session state into begin, update and end events,
 * reading time from a clock the fixture owns so that durations come out exact. Events are captured
 * by a ScopedRecorder and flattened by sessionLog into "type:duration" strings. The test calls
 * timerCallback by hand in place of the 60-second timer. One test passes the recorded events
 * through its own CountlyDestination and checks the requests the test server receives. Others
 * check that every controller shares one registered destination, and that suspension blocks both
 * logging and sessions.
 */
#include "AnalyticsTestSupport.h"
#include "CountlyController.h"
#include "WallClockShift.h"

#include <gmock/gmock.h>

namespace
{
using namespace analyticsTest;
using quorindal::analytics::CountlyController;
using quorindal::analytics::CountlyDestination;
using quorindal::analytics::CountlyEvent;
using quorindal::analytics::CountlySettings;
using namespace std::chrono_literals;

// Filters juce::Analytics' registered destinations down to CountlyDestinations. This lets tests
// count how many the controllers added, while the dynamic_cast skips destinations of any other
// type.
std::vector<CountlyDestination*> countlyDestinations()
{
    std::vector<CountlyDestination*> found;
    for (auto* destination : juce::Analytics::getInstance()->getDestinations())
        if (auto* countly = dynamic_cast<CountlyDestination*>(destination))
            found.push_back(countly);
    return found;
}

/** A Countly client on a clock the test moves; its 60-second timer is driven by calling it. */
class CountlyControllerTest : public AnalyticsTest
{
protected:
    // Builds settings aimed at the fixture's server, an Analytics folder under the temporary home,
    // and the fixture's salt, not suspended. Tests copy this and alter the copy.
    CountlySettings settings() const
    {
        CountlySettings result;
        result.serverUrl = juce::URL(server.getBaseUrl());
        result.appKey = appKey;
        result.analyticsFolder = home.getFolder().getChildFile("Analytics");
        result.startSuspended = false;
        result.salt = salt;
        return result;
    }

    // The clock lambda captures `this` and returns `now`, so the controller sees whatever advance
    // last set. The controller must therefore not outlive the fixture.
    std::unique_ptr<CountlyController> makeController(bool startSuspended = false)
    {
        auto withSuspension = settings();
        withSuspension.startSuspended = startSuspended;
        return std::make_unique<CountlyController>(withSuspension, [this] { return now; });
    }

    // Each recorded event becomes "type:duration", with an empty duration where the event has no
    // session_duration. For example, a begin reads "1:" and an update after 60 s reads "3:60".
    std::vector<juce::String> sessionLog() const
    {
        std::vector<juce::String> entries;
        for (const auto& event : recorder.events())
            entries.push_back(juce::String(event.eventType) + ":" + event.parameters["session_duration"]);
        return entries;
    }

    // duration_cast converts the fractional seconds to the steady clock's tick, so 59.6 moves
    // `now` by 59.6 s at that resolution.
    void advance(double seconds)
    {
        now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds));
    }

    // The clock starts one hour past the steady clock's epoch. Only differences between readings
    // matter here.
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    // Mutable so that the const sessionLog can read events().
    mutable ScopedRecorder recorder;
};

// Trace: the begin logs "1:". The timer at 60 s logs "3:60", and again at 120 s logs "3:60",
// counting only since the previous report and not since the begin. The end 30 s later logs "2:30".
// The timer runs only while a session is active.
TEST_F(CountlyControllerTest, ASessionReportsTheSecondsSinceTheLastReport)
{
    auto countly = makeController();
    countly->setSessionActive(true);
    EXPECT_TRUE(countly->isTimerRunning());
    EXPECT_EQ(countly->getTimerInterval(), 60000);

    advance(60);
    countly->timerCallback();
    advance(60);
    countly->timerCallback();
    advance(30);
    countly->setSessionActive(false);

    EXPECT_FALSE(countly->isTimerRunning());
    EXPECT_THAT(sessionLog(), testing::ElementsAre("1:", "3:60", "3:60", "2:30"));
    for (const auto& event : recorder.events())
        EXPECT_EQ(event.name, "");
}

// The update at 59.6 s rounds to 60. The end 0.4 s later rounds down to 0, yet an end is still
// logged.
TEST_F(CountlyControllerTest, DurationsAreRoundedToTheNearestSecond)
{
    auto countly = makeController();
    countly->setSessionActive(true);
    advance(59.6);
    countly->timerCallback();
    advance(0.4);
    countly->endSession();
    EXPECT_THAT(sessionLog(), testing::ElementsAre("1:", "3:60", "2:0"));
}

// Uses the controller's default clock, because no clock argument is passed. A real ±1 hour step of
// the wall clock happens between begin and end, and the end must still report 0.
TEST_F(CountlyControllerTest, ASessionsLengthIsTheTimeThatPassedWhateverTheWallClockDoes)
{
    struct Case
    {
        const char* name;
        std::chrono::seconds step;
    };
    // A time server's correction, or a clock set by hand, between a session's begin and its end.
    const Case cases[] = {{"stepped back an hour", -std::chrono::hours(1)},
                          {"stepped forward an hour", std::chrono::hours(1)}};
    for (const auto& c : cases)
    {
        // The clock the plug-ins use.
        auto countly = std::make_unique<CountlyController>(settings());
        // Clearing between cases keeps each case's sessionLog to its own events.
        recorder.events().clear();
        countly->setSessionActive(true);
        {
            const auto wallClockBefore = juce::Time::getCurrentTime();
            const WallClockShift shift(c.step);
            // The 5-second tolerance only confirms that the step took effect before the end is
            // logged, so a case can't pass without the clock having moved.
            ASSERT_NEAR((juce::Time::getCurrentTime() - wallClockBefore).inSeconds(),
                        static_cast<double>(c.step.count()), 5.0)
                << c.name << ": the wall clock did not step";
            // endSession runs inside the block, while the shift is in force.
            countly->endSession();
        }
        EXPECT_THAT(sessionLog(), testing::ElementsAre("1:", "2:0")) << c.name;
    }
}

// A false with no session logs nothing, and a second true while a session is active logs no second
// begin.
TEST_F(CountlyControllerTest, RepeatedOrNeedlessCallsLogNothing)
{
    auto countly = makeController();
    countly->setSessionActive(false);
    countly->setSessionActive(true);
    countly->setSessionActive(true);
    EXPECT_THAT(sessionLog(), testing::ElementsAre("1:"));
}

// While suspended, logEvent returns false, no timer starts and the destination refuses to send.
TEST_F(CountlyControllerTest, WhileSuspendedNothingIsLoggedAndNoSessionBegins)
{
    auto countly = makeController(true);
    EXPECT_FALSE(countly->logEvent(CountlyEvent("dropped")));
    countly->setSessionActive(true);
    EXPECT_FALSE(countly->isTimerRunning());
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_FALSE(countly->getDestination()->isSendingAllowed());

    // Unsuspending does not replay the earlier setSessionActive(true). The test calls it again, so
    // the begin "1:" precedes the usage event "0:".
    countly->setSuspended(false);
    EXPECT_TRUE(countly->getDestination()->isSendingAllowed());
    countly->setSessionActive(true);
    EXPECT_TRUE(countly->logEvent(CountlyEvent("kept")));
    EXPECT_THAT(sessionLog(), testing::ElementsAre("1:", "0:"));
}

// The segment "id" arrives as the parameter "_seg_id", the timestamp arrives as a string, and the
// usage event has type 0 and the controller's user id.
TEST_F(CountlyControllerTest, UsageEventsCarryTheirParametersAndTheUserId)
{
    auto countly = makeController();
    CountlyEvent event("instance-start");
    event.timestamp = 1700000000;
    countly->logEvent(event.withSegment("id", "x"));

    ASSERT_EQ(recorder.events().size(), 1u);
    const auto& logged = recorder.events()[0];
    EXPECT_EQ(logged.name, "instance-start");
    EXPECT_EQ(logged.eventType, 0);
    EXPECT_EQ(logged.parameters["_seg_id"], "x");
    EXPECT_EQ(logged.parameters["timestamp"], "1700000000");
    EXPECT_EQ(logged.userID, countly->getUser().getUserId());
}

// Each case drives a controller by the fixture's clock and sends what it recorded as one batch
// through the test's destination. Trace for the second case: the update's 60 and the end's 10 add
// to 70 in one request. The begin half a second later goes in a request of its own.
TEST_F(CountlyControllerTest, SessionsReachTheServerCompleteAndInOrder)
{
    enum class Action
    {
        begin,
        update, // the 60-second timer
        end,
    };
    struct Step
    {
        double secondsBefore;
        Action action;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<juce::String> requests;
    };
    const Case cases[] = {
        {"updates within a batch",
         {{0, Action::begin}, {60, Action::update}, {60, Action::update}, {30, Action::update}},
         {"begin 150"}},
        {"end, then begin in one period",
         {{0, Action::begin}, {60, Action::update}, {10, Action::end}, {0.5, Action::begin}},
         {"begin 70 end", "begin"}},
        {"an editor closed and reopened twice",
         {{0, Action::begin}, {5, Action::end}, {1, Action::begin}, {3, Action::end}, {1, Action::begin}},
         {"begin 5 end", "begin 3 end", "begin"}},
    };

    // The events that one worker period collects, as one batch through a destination of the test's;
    // the process's own destination reports nowhere.
    auto nowhere = settings();
    nowhere.serverUrl = juce::URL("http://127.0.0.1:9");
    const auto folder = home.getFolder().getChildFile("Analytics");
    // This destination shares the Analytics folder and reads its user from it. It only sends once
    // setSendingAllowed(true) is called.
    CountlyDestination destination(folder, std::make_shared<quorindal::analytics::UserIdentity>(folder),
                                   appKey, juce::URL(server.getBaseUrl()), salt);
    destination.setSendingAllowed(true);
    for (const auto& c : cases)
    {
        auto countly = std::make_unique<CountlyController>(nowhere, [this] { return now; });
        recorder.events().clear();
        for (const auto& step : c.steps)
        {
            advance(step.secondsBefore);
            if (step.action == Action::update)
                countly->timerCallback();
            else
                countly->setSessionActive(step.action == Action::begin);
        }

        // The server keeps requests across cases, so only those after `before` belong to this
        // case.
        const auto before = server.getNumRequests();
        // Copies the recorded events into a juce::Array, the form in which a batch reaches
        // logBatchedEvents.
        ASSERT_TRUE(destination.logBatchedEvents(
            {recorder.events().data(), static_cast<int>(recorder.events().size())}))
            << c.name;
        const auto requests = server.getRequests();
        EXPECT_EQ(summariseSessions({requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end()}),
                  c.requests)
            << c.name;
    }
}

// Destroying the controller mid-session leaves only the begin in the log, with no end.
TEST_F(CountlyControllerTest, DestroyingItDuringASessionLogsNoEnd)
{
    auto countly = makeController();
    countly->setSessionActive(true);
    countly.reset();
    EXPECT_THAT(sessionLog(), testing::ElementsAre("1:"));
}

// Two controllers register a single CountlyDestination and report the same user id.
TEST_F(CountlyControllerTest, AllInstancesShareOneDestinationSoEachEventIsSentOnce)
{
    auto first = makeController();
    auto second = makeController();
    ASSERT_EQ(countlyDestinations().size(), 1u);
    EXPECT_EQ(first->getDestination(), second->getDestination());
    EXPECT_EQ(first->getUser().getUserId(), second->getUser().getUserId());

    first->logEvent(CountlyEvent("once"));
    ASSERT_TRUE(server.waitForRequests(1, 5s));
    // Waiting 1.5 s for a second request must time out, which shows that "once" was sent exactly
    // once.
    EXPECT_FALSE(server.waitForRequests(2, 1500ms)) << "a second destination would send it again";

    // The destination outlives the first controller while the second remains. It is unregistered
    // only once both are gone.
    first.reset();
    ASSERT_EQ(countlyDestinations().size(), 1u) << "the other instance keeps it";
    second->logEvent(CountlyEvent("after"));
    ASSERT_TRUE(server.waitForRequests(2, 5s));
    EXPECT_EQ(server.getRequests()[1].json("events")[0]["key"].toString(), "after");

    second.reset();
    EXPECT_TRUE(countlyDestinations().empty());
}

// Under the switch, the controller makes no destination. logEvent's result then follows whether
// any analytics destination is registered: false with none, true once a ScopedRecorder exists.
TEST(CountlyControllerSwitchTest, UnderTestAnalyticsThereIsNoDestination)
{
    if (!runsWithSwitches(false, true))
        GTEST_SKIP() << "needs --test-analytics on the command line";

    ScopedTemporaryHome home;
    CountlySettings settings;
    settings.serverUrl = juce::URL("http://127.0.0.1:9");
    settings.analyticsFolder = home.getFolder().getChildFile("Analytics");
    settings.startSuspended = false;
    CountlyController countly(settings);

    EXPECT_EQ(countly.getDestination(), nullptr);
    EXPECT_TRUE(countlyDestinations().empty());
    EXPECT_FALSE(countly.logEvent(CountlyEvent("taken by none"))) << "reported as dropped";

    ScopedRecorder recorder;
    EXPECT_TRUE(countly.logEvent(CountlyEvent("seen by the destinations already there")));
    EXPECT_EQ(recorder.events().size(), 1u);
}
} // namespace
