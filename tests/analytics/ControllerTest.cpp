/*
 * Tests quorindal::analytics::Controller as plug-in instances use it. Each Instance pairs its own
 * Model with a Controller, while every instance in the process shares analytics.xml, user.id, the
 * crash log and the destination that sends to the test's Countly server. Consent moves between
 * instances only through analytics.xml, read when one of their file observers polls, which the
 * tests trigger by calling timerCallback directly. Events are seen in the ScopedRecorder, requests
 * at the server, and held events in the analytics folder once the last instance has gone. Saves
 * are made to fail with a zero file-size limit.
 */
#include "AnalyticsTestSupport.h"
#include "EventsFile.h"
#include "HostileFiles.h"
#include "ScopedFileSizeLimit.h"

#include <gmock/gmock.h>

namespace
{
using namespace analyticsTest;
using quorindal::analytics::Controller;
using quorindal::analytics::CountlyEvent;
using quorindal::analytics::Model;
using Consent = Model::Consent;
using namespace std::chrono_literals;

// The eventType values used to pick out session begins and ends among recorded and stored events.
constexpr int sessionBegin = 1, sessionEnd = 2;

/** One plug-in instance as far as the analytics go: its own settings tree and its controller. */
struct Instance
{
    // A fresh "Analytics" tree for each instance, so no answer is shared in memory: any agreement
    // between two instances has to come through the file.
    explicit Instance(const quorindal::analytics::CountlyParameters& parameters)
        : model(juce::ValueTree("Analytics")), controller(model, parameters)
    {
    }

    // Declared before controller, so it is built before the controller that takes it and destroyed
    // after it.
    Model model;
    Controller controller;
};

class ControllerTest : public AnalyticsTest
{
protected:
    // Points the instance at the server this test runs, with analyticsTest's appKey and salt.
    std::unique_ptr<Instance> makeInstance() { return std::make_unique<Instance>(parametersFor(server)); }

    juce::File analyticsFile() const
    {
        return quorindal::analytics::getAnalyticsFolder().getChildFile("analytics.xml");
    }
    juce::File crashLog() const { return quorindal::analytics::getCrashLogFile(); }

    /** The events that the process's destination saved when its last instance went. */
    std::deque<Event> takeStoredEvents() const
    {
        // The destination saves into the folder while it stops after its last instance goes.
        // Waiting for that first means every held event is on disk before it is taken, and a
        // time-out fails the test.
        EXPECT_TRUE(quorindal::analytics::SharedCountlyDestination::waitForStoppingDestinations(5s));
        return analyticsTest::takeStoredEvents(quorindal::analytics::getAnalyticsFolder());
    }

    // The raw bytes, so that a save is compared exactly, down to the XML header and the CRLF line
    // endings.
    juce::String fileBytes(const juce::File& file) const
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        return bytes.toString();
    }

    void writeCrashLog(const juce::String& text)
    {
        crashLog().getParentDirectory().createDirectory();
        crashLog().replaceWithText(text);
    }

    ScopedRecorder recorder;
};

TEST_F(ControllerTest, WithoutAStoredAnswerItWaitsSilently)
{
    auto instance = makeInstance();
    // With no analytics.xml the answer is unknown: the client stays suspended, no session timer
    // runs, and only the file observer polls, every 200 ms, for an answer given elsewhere.
    EXPECT_EQ(instance->model.getConsent(), Consent::unknown);
    EXPECT_TRUE(instance->controller.getCountly().isSuspended());
    EXPECT_FALSE(instance->controller.getCountly().isTimerRunning());
    EXPECT_EQ(instance->controller.getFileObserver().getTimerInterval(), 200);
    // user.id is created on construction even without consent, while analytics.xml is not, since
    // there is no answer to save yet.
    EXPECT_TRUE(quorindal::analytics::getAnalyticsFolder().getChildFile("user.id").existsAsFile());
    EXPECT_FALSE(analyticsFile().exists());

    // logEvent reports the drop with false, and startSession does nothing without consent, so
    // neither the recorder nor the server sees anything, not even from the destructor.
    EXPECT_FALSE(instance->controller.logEvent(CountlyEvent("dropped")));
    instance->controller.startSession();
    instance.reset();
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_EQ(server.getNumRequests(), 0u);
}

TEST_F(ControllerTest, AStoredGrantIsLoadedWithoutBeginningASession)
{
    writeConsentFile(true);
    const auto stored = fileBytes(analyticsFile());
    auto instance = makeInstance();
    EXPECT_EQ(instance->model.getConsent(), Consent::granted);
    EXPECT_FALSE(instance->controller.getCountly().isSuspended());
    EXPECT_FALSE(instance->controller.getCountly().isTimerRunning());
    // Loading the stored grant into the model must not count as a change that writes the file
    // back.
    EXPECT_EQ(fileBytes(analyticsFile()), stored) << "loading is no change to save";

    // Consent alone began no session; startSession starts the client's timer, and the begin and
    // end each reach the recorder once.
    instance->controller.startSession();
    EXPECT_TRUE(instance->controller.getCountly().isTimerRunning());
    instance->controller.endSession();
    EXPECT_EQ(recorder.eventsOfType(sessionBegin).size(), 1u);
    EXPECT_EQ(recorder.eventsOfType(sessionEnd).size(), 1u);
}

TEST_F(ControllerTest, AGrantInOneInstanceReachesTheOtherThroughTheFile)
{
    auto first = makeInstance();
    auto second = makeInstance();

    // Setting consent saves it at once, in the XML form checked byte for byte below.
    first->model.setConsent(Consent::granted);
    EXPECT_EQ(fileBytes(analyticsFile()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Analytics>\r\n"
              "  <UserPreferences userConsentsToAnalytics=\"1\"/>\r\n</Analytics>\r\n");
    EXPECT_TRUE(first->controller.getCountly().isTimerRunning()) << "a grant begins a session, editor or not";
    EXPECT_EQ(second->model.getConsent(), Consent::unknown) << "until its observer looks";

    // One poll of the second's observer, run now instead of after 200 ms.
    second->controller.getFileObserver().timerCallback();
    EXPECT_EQ(second->model.getConsent(), Consent::granted);
    EXPECT_TRUE(second->controller.getCountly().isTimerRunning());

    // Each one's own save comes back through its observer, as text now: no new session.
    first->controller.getFileObserver().timerCallback();
    second->controller.getFileObserver().timerCallback();
    // Two begins: one from the first's grant and one from the second reading it. The re-reads of
    // their own saves add none.
    EXPECT_EQ(recorder.eventsOfType(sessionBegin).size(), 2u);

    // Both instances feed the one destination of the process, so their begins can leave together
    // in one request.
    ASSERT_TRUE(server.waitForRequests(1, 5s));
    EXPECT_EQ(server.getRequestsWith("begin_session").size(), 1u) << "both begins in one batch";
}

TEST_F(ControllerTest, AWithdrawalEndsTheSessionAndNothingLeavesAfterIt)
{
    auto first = makeInstance();
    auto second = makeInstance();
    first->model.setConsent(Consent::granted);
    // The second takes the grant from the file, so that both have sessions running before the
    // withdrawal.
    second->controller.getFileObserver().timerCallback();
    ASSERT_TRUE(server.waitForRequests(1, 5s));

    // Written by another process.
    writeConsentFile(false);
    first->controller.getFileObserver().timerCallback();
    second->controller.getFileObserver().timerCallback();
    EXPECT_EQ(first->model.getConsent(), Consent::denied);
    EXPECT_TRUE(first->controller.getCountly().isSuspended());
    EXPECT_FALSE(second->controller.getCountly().isTimerRunning());
    // Each logged its end before suspending its own client, the second after the first had stopped
    // the sending for the whole process.
    EXPECT_EQ(recorder.eventsOfType(sessionEnd).size(), 2u);

    const auto sentBefore = server.getNumRequests();
    // For 1.5 s nothing leaves: the ends were logged, but they are held while consent is
    // withdrawn.
    EXPECT_FALSE(server.waitForRequests(sentBefore + 1, 1500ms)) << "the end and all else wait for consent";
    first.reset();
    second.reset();
    EXPECT_EQ(server.getNumRequests(), sentBefore);
    // The held events were saved when the last instance went, and the last two stored are the two
    // session ends, so they were kept rather than dropped.
    const auto stored = takeStoredEvents();
    ASSERT_GE(stored.size(), 2u);
    EXPECT_EQ(stored[stored.size() - 2].eventType, sessionEnd);
    EXPECT_EQ(stored.back().eventType, sessionEnd);
}

TEST_F(ControllerTest, AWithdrawalThatCannotBeSavedHoldsInEveryInstance)
{
    writeConsentFile(true);
    const auto stored = fileBytes(analyticsFile());
    auto first = makeInstance();
    auto second = makeInstance();
    first->controller.startSession();
    second->controller.startSession();
    ASSERT_TRUE(server.waitForRequests(1, 5s));

    // Capture starts only here, so the two lines expected are the whole log of the failed save.
    ScopedLogCapture log;
    {
        // A full disk: the other instance cannot learn of the withdrawal from the file.
        const ScopedFileSizeLimit noRoom(0);
        // With a file-size limit of 0 the replace fails as "File too large", so the withdrawal
        // never reaches analytics.xml.
        first->model.setConsent(Consent::denied);
    }
    EXPECT_EQ(fileBytes(analyticsFile()), stored);
    EXPECT_THAT(
        toVector(log.lines),
        testing::ElementsAre("Failed to replace " + analyticsFile().getFullPathName() + ": File too large",
                             "Failed to save analytics consent: the withdrawal holds in every instance"));
    // The second instance is denied at once without reading the file: a withdrawal that cannot be
    // saved is applied to every instance in the process.
    EXPECT_EQ(second->model.getConsent(), Consent::denied);
    EXPECT_TRUE(second->controller.getCountly().isSuspended());
    EXPECT_FALSE(second->controller.getCountly().isTimerRunning()) << "its session ended";
    EXPECT_EQ(recorder.eventsOfType(sessionEnd).size(), 2u);

    EXPECT_FALSE(second->controller.logEvent(CountlyEvent("after")));
    second->controller.startSession();
    second->controller.getFileObserver().timerCallback();
    EXPECT_EQ(second->model.getConsent(), Consent::denied)
        << "the old grant in the file is not taken up again";
    // From here on, no request may leave from either instance, whatever they log or start.
    const auto sentBefore = server.getNumRequests();
    EXPECT_FALSE(server.waitForRequests(sentBefore + 1, 1500ms)) << "neither instance sends";

    {
        // An instance made meanwhile takes the withdrawal too, not the grant in the file.
        const ScopedFileSizeLimit noRoom(0);
        auto third = makeInstance();
        EXPECT_EQ(third->model.getConsent(), Consent::denied);
        EXPECT_TRUE(third->controller.getCountly().isSuspended());
    }
    EXPECT_EQ(fileBytes(analyticsFile()), stored);

    first.reset(); // with room again, an instance that goes stores the withdrawal
    EXPECT_TRUE(fileBytes(analyticsFile()).contains("userConsentsToAnalytics=\"0\""));
    second.reset();
    // Even after both have gone, with the file now saying denied, no request was sent after the
    // withdrawal.
    EXPECT_EQ(server.getNumRequests(), sentBefore);
}

TEST_F(ControllerTest, AGrantThatCannotBeSavedStaysWithItsInstance)
{
    writeConsentFile(false);
    const auto stored = fileBytes(analyticsFile());
    auto first = makeInstance();
    auto second = makeInstance();

    ScopedLogCapture log;
    {
        const ScopedFileSizeLimit noRoom(0);
        first->model.setConsent(Consent::granted);
    }
    EXPECT_EQ(fileBytes(analyticsFile()), stored);
    // The first line is the failed replace, as in the withdrawal case; the second is the
    // controller's own message.
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_EQ(log.lines[1], "Failed to save analytics consent: the grant holds in this instance alone");
    EXPECT_FALSE(first->controller.getCountly().isSuspended());

    // The second's poll and a newly made third both read the file, which still denies. Unlike a
    // withdrawal, an unsaved grant does not spread.
    second->controller.getFileObserver().timerCallback();
    const auto third = makeInstance();
    for (auto* other : {second.get(), third.get()})
    {
        EXPECT_EQ(other->model.getConsent(), Consent::denied);
        EXPECT_TRUE(other->controller.getCountly().isSuspended());
    }
}

TEST_F(ControllerTest, AnAnswerWrittenAfterAnUnsavedWithdrawalIsTakenUp)
{
    writeConsentFile(true);
    auto first = makeInstance();
    {
        const ScopedFileSizeLimit noRoom(0);
        first->model.setConsent(Consent::denied);
    }

    // Another process, with room, grants again: a newer answer than the one that could not be saved.
    writeConsentFile(true);
    // Written after the failed save, the file's grant counts as a newer answer than the unsaved
    // withdrawal. The poll takes it up, and a new instance reads it too.
    first->controller.getFileObserver().timerCallback();
    EXPECT_EQ(first->model.getConsent(), Consent::granted);
    EXPECT_EQ(makeInstance()->model.getConsent(), Consent::granted);
}

TEST_F(ControllerTest, ASessionEndLoggedJustAfterAWithdrawalElsewhereIsKept)
{
    // The worker may send while the second instance still allows it: nothing is delivered, so that
    // every end logged is on disk at the end, whenever it tried.
    server.setReply(countlyStandIn::Reply::error);
    writeConsentFile(true);
    auto first = makeInstance();
    auto second = makeInstance();
    first->controller.startSession();
    second->controller.startSession();

    // The withdrawal is saved to the file, but the second instance has not polled yet.
    first->model.setConsent(Consent::denied);
    // The second one's editor closes before its observer saw the file.
    second->controller.endSession();
    // The second's end is still logged, because that instance does not yet know of the withdrawal.
    EXPECT_EQ(recorder.eventsOfType(sessionEnd).size(), 2u);
    // Once its poll has seen the file, the second drops new events.
    second->controller.getFileObserver().timerCallback();
    EXPECT_FALSE(second->controller.logEvent(CountlyEvent("after"))) << "nothing new once it knows";

    first.reset();
    second.reset();
    // Every request got an error reply, so nothing was delivered, and both ends must be among the
    // events stored when the last instance went.
    int storedEnds = 0;
    for (const auto& event : takeStoredEvents())
        storedEnds += event.eventType == sessionEnd ? 1 : 0;
    EXPECT_EQ(storedEnds, 2) << "kept for a run with consent, not dropped";
}

TEST_F(ControllerTest, DestroyingItDuringASessionLogsTheEndFirst)
{
    writeConsentFile(true);
    auto instance = makeInstance();
    instance->controller.startSession();
    instance.reset();
    EXPECT_EQ(recorder.eventsOfType(sessionEnd).size(), 1u);

    size_t stored = 0;
    for (const auto& event : takeStoredEvents())
        stored += event.eventType == sessionEnd ? 1 : 0;
    // The end either went out before the destination stopped or was saved to disk: exactly one of
    // the two, never both and never neither.
    const auto sent = server.getRequestsWith("end_session").size();
    EXPECT_EQ(sent + stored, 1u) << "sent at the end or kept for the next run";
}

TEST_F(ControllerTest, AValidCrashLogLeavesWithTheFirstBatchAndIsThenDeleted)
{
    writeConsentFile(true);
    writeCrashLog(R"({"_error":"x"})");
    ScopedLogCapture log;
    // Making the first instance reads the crash log at once and logs the message and then the
    // text, as two lines.
    auto instance = makeInstance();
    EXPECT_THAT(toVector(log.lines),
                testing::ElementsAre("Last run crashed, uploading crash log: ", R"({"_error":"x"})"));

    // A second instance in the same process does not read the log again.
    auto other = makeInstance();
    EXPECT_EQ(log.lines.size(), 2) << "taken once in the process";

    // An event gives the destination a batch to send. The crash goes first in a request of its
    // own, reformatted as the server receives it, then the events follow, and only then is the
    // file deleted.
    instance->controller.logEvent(CountlyEvent("instance-start"));
    ASSERT_TRUE(server.waitForRequests(2, 5s));
    const auto requests = server.getRequests();
    EXPECT_EQ(requests[0].field("crash"), R"({"_error": "x"})");
    EXPECT_TRUE(requests[1].has("events"));
    EXPECT_FALSE(crashLog().exists());
}

TEST_F(ControllerTest, ACrashLogWaitsForConsent)
{
    writeCrashLog(R"({"_error":"x"})");
    auto instance = makeInstance();
    // While consent is denied, no request goes out for 1.5 s and the crash log stays on disk.
    instance->model.setConsent(Consent::denied);
    EXPECT_FALSE(server.waitForRequests(1, 1500ms));
    EXPECT_TRUE(crashLog().existsAsFile());

    instance->model.setConsent(Consent::granted); // begins a session: a batch for the report to go with
    // Two requests: the crash first, then the batch holding the session begin.
    ASSERT_TRUE(server.waitForRequests(2, 5s));
    EXPECT_TRUE(server.getRequests()[0].has("crash"));
    EXPECT_FALSE(crashLog().exists());
}

TEST_F(ControllerTest, AnUnreadableOrOversizedCrashLogStays)
{
    writeConsentFile(true);
    struct Case
    {
        juce::String text;
        juce::String logLine;
    };
    // Each text and the one log line it must produce. The size message counts bytes: 70000 'x'
    // characters plus two quotes make 70002.
    const Case cases[] = {
        {"not json", "Failed to parse crash log properly... "},
        // Text that only begins with a JSON value is not JSON either.
        {"1] x", "Failed to parse crash log properly... "},
        {"false alarm", "Failed to parse crash log properly... "},
        {"\"boom\" at 3", "Failed to parse crash log properly... "},
        {"12abc", "Failed to parse crash log properly... "},
        // Nested deeper than JUCE's parser could take, though short enough to be read.
        {deepJsonArrays(60000), "Failed to parse crash log properly... "},
        {deepJsonObjects(13000), "Failed to parse crash log properly... "},
        // JUCE's parser reads "-" and a quote as a number: a check that read a string there would let the
        // levels after it through.
        {"[-\"," + deepJsonArrays(65000), "Failed to parse crash log properly... "},
        {"{\"events\":[- '," + deepJsonArrays(65000), "Failed to parse crash log properly... "},
        // JSON to JUCE's parser, but not strict JSON; and strict JSON that JUCE's parser turns down.
        {"{'_error': 'x'}", "Failed to parse crash log properly... "},
        {"{\"_error\": \"x\"} trailing", "Failed to parse crash log properly... "},
        {"{\"\": \"x\"}", "Failed to parse crash log properly... "},
        {"\"" + juce::String::repeatedString("x", 70000) + "\"", "Crash log too big to upload: 70002 bytes"},
    };
    // Each case gets a fresh instance against the rewritten log. None may queue a crash for
    // sending, and the file must outlive the instance so that a later run still finds it.
    for (const auto& c : cases)
    {
        writeCrashLog(c.text);
        ScopedLogCapture log;
        auto instance = makeInstance();
        EXPECT_THAT(toVector(log.lines), testing::ElementsAre(c.logLine));
        EXPECT_FALSE(instance->controller.getCountly().getDestination()->hasPendingCrash());
        instance.reset();
        EXPECT_TRUE(crashLog().existsAsFile());
    }
}

TEST_F(ControllerTest, ACrashLogThatIsAPlainValueIsDeletedOnce)
{
    writeConsentFile(true);
    // Valid JSON, but neither an object nor an array: logged like the unparsable cases above, yet
    // deleted instead of kept.
    const juce::String plainValues[] = {"0", "false", "\"\"", "null", "12", "\"boom\"", " -1.5e3\r\n",
                                        "\"a \\\" b\"",
                                        // As long as a crash log may be: scanned, not matched recursively.
                                        juce::String::repeatedString("4", 40000)};
    for (const auto& text : plainValues)
    {
        writeCrashLog(text);
        ScopedLogCapture log;
        auto instance = makeInstance();
        EXPECT_THAT(toVector(log.lines), testing::ElementsAre("Failed to parse crash log properly... "))
            << text;
        // Deleted at once, so the next instance finds nothing and logs no second line.
        EXPECT_FALSE(crashLog().exists()) << text;
        EXPECT_FALSE(instance->controller.getCountly().getDestination()->hasPendingCrash()) << text;

        auto next = makeInstance();
        EXPECT_EQ(log.lines.size(), 1) << text << ": not taken up again";
    }
}

TEST_F(ControllerTest, ACrashLogThatIsNoRegularFileIsNeitherReadNorDeleted)
{
    writeConsentFile(true);
    crashLog().getParentDirectory().createDirectory();
    // A FIFO, then a link to /dev/zero, in place of the crash log. Each must be refused without
    // blocking and left exactly as it was, neither read to the end nor removed.
    for (const auto& put : {putNamedPipe, putLinkToDevZero})
    {
        ASSERT_TRUE(put(crashLog()));
        ScopedLogCapture log;
        auto instance = makeInstance();
        EXPECT_THAT(toVector(log.lines), testing::ElementsAre("Failed to parse crash log properly... "));
        EXPECT_FALSE(instance->controller.getCountly().getDestination()->hasPendingCrash());
        instance.reset();
        EXPECT_TRUE(isNamedPipe(crashLog()) || isSymbolicLink(crashLog()));
    }
}

TEST_F(ControllerTest, AConsentFileThatIsNoRegularFileOrNestsDeepIsNotRead)
{
    auto instance = makeInstance();
    // A named pipe as analytics.xml: reloadConsent must return without blocking and leave the
    // answer unknown.
    ASSERT_TRUE(putNamedPipe(analyticsFile()));
    instance->controller.reloadConsent();
    EXPECT_EQ(instance->model.getConsent(), Consent::unknown);

    ASSERT_TRUE(putLinkToDevZero(analyticsFile()));
    instance->controller.reloadConsent();
    EXPECT_EQ(instance->model.getConsent(), Consent::unknown);

    // Each within the size bound, so that the check in front of JUCE's parser is what refuses it; on a
    // host's thread, whose stack may be small.
    analyticsFile().deleteFile();
    const juce::String refused[] = {
        deepXml(9000),
        // A DOCTYPE whose entity refers to itself: JUCE would expand it without end.
        "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY a \"&Xa;\">]><Analytics>&a;</Analytics>",
        // JUCE gives up on the attribute without '=', but the parent reads on, one level per element.
        "<Analytics><x y'>" + juce::String::repeatedString("<a>", 20000),
    };
    for (const auto& text : refused)
    {
        ASSERT_LE(text.getNumBytesAsUTF8(), static_cast<size_t>(Model::maximumFileBytes));
        analyticsFile().replaceWithText(text);
        runOnSmallStack([&] { instance->controller.reloadConsent(); });
        EXPECT_EQ(instance->model.getConsent(), Consent::unknown) << text.substring(0, 80);
    }

    // A well-formed file afterwards is read again, so the refusals did not stop the instance from
    // loading.
    writeConsentFile(true);
    instance->controller.reloadConsent();
    EXPECT_EQ(instance->model.getConsent(), Consent::granted);
}

TEST_F(ControllerTest, AnOversizedConsentFileIsNotRead)
{
    auto instance = makeInstance();
    // The comment alone holds maximumFileBytes 'x' characters plus 7 bytes of markers, so the file
    // is over the bound although its consent element is valid and comes first.
    const auto padding = "<!--" + juce::String::repeatedString("x", Model::maximumFileBytes) + "-->";
    analyticsFile().replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Analytics>\r\n"
                                    "  <UserPreferences userConsentsToAnalytics=\"1\"/>\r\n" +
                                    padding + "</Analytics>\r\n");
    instance->controller.reloadConsent();
    EXPECT_EQ(instance->model.getConsent(), Consent::unknown);

    writeConsentFile(true);
    instance->controller.reloadConsent();
    EXPECT_EQ(instance->model.getConsent(), Consent::granted);
}

/** The runs of this executable with a switch on the command line; each test asks for its own. */
class ControllerSwitchTest : public testing::Test
{
protected:
    // Reads the file as text, without a controller, so that a save can be checked while the
    // instance itself ignores the file.
    static bool storedConsentIsGranted()
    {
        return quorindal::analytics::getAnalyticsFolder()
            .getChildFile("analytics.xml")
            .loadFileAsString()
            .contains("userConsentsToAnalytics=\"1\"");
    }

    // Set up here rather than inherited from AnalyticsTest, whose SetUp skips under either switch.
    ScopedTemporaryHome home;
    countlyStandIn::StandInCountlyServer server{appKey, salt};
    ScopedRecorder recorder;
};

TEST_F(ControllerSwitchTest, UnderBypassAGrantIsOnlySaved)
{
    if (!runsWithSwitches(true, false))
        GTEST_SKIP() << "needs --bypass-analytics on the command line";

    writeConsentFile(true);
    Instance instance(parametersFor(server));
    // Under bypass the stored grant reads as denied, and the client stays suspended.
    EXPECT_EQ(instance.model.getConsent(), Consent::denied);
    EXPECT_TRUE(instance.controller.getCountly().isSuspended());

    // A new grant is still written to analytics.xml for runs without the switch, but it does not
    // unsuspend the client, and startSession records nothing.
    writeConsentFile(false);
    instance.controller.reloadConsent();
    instance.model.setConsent(Consent::granted);
    EXPECT_TRUE(storedConsentIsGranted());
    EXPECT_TRUE(instance.controller.getCountly().isSuspended());
    instance.controller.startSession();
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_EQ(server.getNumRequests(), 0u);
}

TEST_F(ControllerSwitchTest, UnderTestAnalyticsTheStoredAnswerIsIgnoredButNewOnesAreSaved)
{
    if (!runsWithSwitches(false, true))
        GTEST_SKIP() << "needs --test-analytics on the command line";

    writeConsentFile(true);
    const auto crashLog = quorindal::analytics::getCrashLogFile();
    crashLog.replaceWithText(R"({"_error":"x"})");

    Instance instance(parametersFor(server));
    // The stored grant is ignored and no destination exists at all, so nothing can take up or
    // delete the crash log.
    EXPECT_EQ(instance.model.getConsent(), Consent::unknown);
    EXPECT_EQ(instance.controller.getCountly().getDestination(), nullptr);
    EXPECT_TRUE(crashLog.existsAsFile()) << "no destination delivered it";

    writeConsentFile(false);
    // A grant given now unsuspends the client, begins a session (the one recorded event) and is
    // saved over the denial just written, yet no request reaches the server.
    instance.model.setConsent(Consent::granted);
    EXPECT_FALSE(instance.controller.getCountly().isSuspended());
    EXPECT_EQ(recorder.events().size(), 1u) << "the session begin";
    EXPECT_TRUE(storedConsentIsGranted());
    EXPECT_EQ(server.getNumRequests(), 0u);
}
} // namespace
