#include "AnalyticsController.h"
#include "AnalyticsSession.h"
#include "AnalyticsTestSupport.h"
#include "EventsFile.h"
#include "ScopedFileLock.h"

#include <gmock/gmock.h>

#include <atomic>
#include <regex>
#include <thread>

namespace juce
{
// One step of JUCE's message loop: what JUCE's VST3 wrapper runs on a message thread of its own on Linux.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using namespace analyticsTest;
using ardixPluginSuite::AnalyticsController;
using ardixPluginSuite::AnalyticsSession;
using quorindal::analytics::SharedCountlyDestination;
using quorindal::analytics::Model;
using Consent = Model::Consent;
using namespace std::chrono_literals;

constexpr int usageEvent = 0, sessionBegin = 1, sessionEnd = 2;

class AnalyticsControllerTest : public AnalyticsTest
{
protected:
    std::unique_ptr<AnalyticsController> makeInstance(const juce::String& name = "Quorindal Tolvan EQ")
    {
        return std::make_unique<AnalyticsController>(consentModel, name);
    }

    /** What the editor does when it is shown (see PluginEditor::updateAnalyticsSession). */
    static std::unique_ptr<AnalyticsSession> showEditor(AnalyticsController& analytics)
    {
        if (!analytics.hasStarted())
            analytics.sendInstanceStart();
        return std::make_unique<AnalyticsSession>(analytics.getController());
    }

    std::vector<juce::String> usageEventNames() const
    {
        std::vector<juce::String> names;
        for (const auto& event : recorder.eventsOfType(usageEvent))
            names.push_back(event.name);
        return names;
    }

    static void writeCrashLog(const juce::String& text)
    {
        const auto crashLog = quorindal::analytics::getCrashLogFile();
        crashLog.getParentDirectory().createDirectory();
        crashLog.replaceWithText(text);
    }

    juce::ValueTree analyticsTree{"Analytics"};
    Model consentModel{analyticsTree};
    ScopedRecorder recorder;
};

TEST_F(AnalyticsControllerTest, AShortLifeWithoutAnEditorReportsNothing)
{
    writeConsentFile(true);
    auto instance = makeInstance();
    EXPECT_TRUE(instance->isTimerRunning());
    EXPECT_EQ(instance->getTimerInterval(), 30000);
    instance.reset();
    EXPECT_TRUE(recorder.events().empty());
}

TEST_F(AnalyticsControllerTest, StartsAfterThirtySecondsAndEndsWhenDestroyed)
{
    writeConsentFile(true);
    auto instance = makeInstance();
    instance->timerCallback(); // the 30 seconds are up
    EXPECT_TRUE(instance->hasStarted());
    EXPECT_FALSE(instance->isTimerRunning());
    instance.reset();

    ASSERT_THAT(usageEventNames(), testing::ElementsAre("instance-start", "instance-end"));
    const auto start = recorder.eventsOfType(usageEvent)[0].parameters;
    const auto end = recorder.eventsOfType(usageEvent)[1].parameters;
    EXPECT_THAT(toVector(start.getAllKeys()),
                testing::ElementsAre("timestamp", "count", "_seg_id", "_seg_host-description",
                                     "_seg_plugin-format", "_seg_name"));
    EXPECT_TRUE(std::regex_match(start["_seg_id"].toStdString(),
                                 std::regex("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$")));
    EXPECT_EQ(end["_seg_id"], start["_seg_id"]);
    EXPECT_EQ(start["_seg_host-description"], juce::PluginHostType().getHostDescription());
    EXPECT_EQ(start["_seg_plugin-format"], "Undefined") << "no plug-in wrapper in a test";
    EXPECT_EQ(start["_seg_name"], "Quorindal Tolvan EQ");
}

TEST_F(AnalyticsControllerTest, ShowingTheEditorStartsAtOnceAndEachShowingIsASession)
{
    writeConsentFile(true);
    auto instance = makeInstance();
    auto session = showEditor(*instance);
    EXPECT_THAT(usageEventNames(), testing::ElementsAre("instance-start"));
    EXPECT_EQ(recorder.eventsOfType(sessionBegin).size(), 1u);

    instance->timerCallback();
    EXPECT_EQ(usageEventNames().size(), 1u) << "the timer finds the start done";

    session.reset(); // hidden
    session = showEditor(*instance);
    session.reset();
    EXPECT_EQ(recorder.eventsOfType(sessionBegin).size(), 2u);
    EXPECT_EQ(recorder.eventsOfType(sessionEnd).size(), 2u);
    EXPECT_EQ(usageEventNames().size(), 1u) << "no second start";
}

TEST_F(AnalyticsControllerTest, AStartDroppedForWantOfConsentIsNotCounted)
{
    auto instance = makeInstance();
    instance->timerCallback();
    EXPECT_FALSE(instance->hasStarted());
    EXPECT_FALSE(instance->isTimerRunning());

    consentModel.setConsent(Consent::granted);
    auto session = showEditor(*instance);
    EXPECT_TRUE(instance->hasStarted());
    session.reset();
    instance.reset();
    EXPECT_THAT(usageEventNames(), testing::ElementsAre("instance-start", "instance-end"));
}

TEST_F(AnalyticsControllerTest, WithoutAReportedStartThereIsNoEnd)
{
    auto instance = makeInstance();
    instance->timerCallback();
    consentModel.setConsent(Consent::granted);
    instance.reset();
    EXPECT_TRUE(usageEventNames().empty());
}

TEST_F(AnalyticsControllerTest, TwoInstancesHaveTheirOwnIds)
{
    writeConsentFile(true);
    auto first = makeInstance();
    auto second = makeInstance();
    const auto firstEvent = first->makeInstanceEvent("instance-start");
    const auto secondEvent = second->makeInstanceEvent("instance-start");
    EXPECT_NE(firstEvent.segmentation[0].second, secondEvent.segmentation[0].second);
    EXPECT_EQ(firstEvent.segmentation[3].second, secondEvent.segmentation[3].second);
}

TEST_F(AnalyticsControllerTest, AnInstanceIsMadeAtOnceWhileTheServerHoldsTheCrashReport)
{
    writeConsentFile(true);
    writeCrashLog(R"({"_error":"x"})");
    server.setReply(countlyStandIn::Reply::hang);
    server.setHangLimit(2s); // a host that waits for it fails the test instead of hanging it
    auto first = makeInstance();
    auto session = showEditor(*first); // a batch for the crash report to go with
    ASSERT_TRUE(server.waitForRequests(1, 5s));
    ASSERT_TRUE(server.getRequests()[0].has("crash"));

    // A wait for the server would last until its hang limit, 2 s; a loaded machine under
    // ThreadSanitizer makes an instance well within 1 s.
    const auto start = std::chrono::steady_clock::now();
    auto second = makeInstance();
    EXPECT_LE(std::chrono::steady_clock::now() - start, 1s);

    const auto destroyStart = std::chrono::steady_clock::now();
    second.reset();
    EXPECT_LE(std::chrono::steady_clock::now() - destroyStart, 1s) << "not the last instance";
}

TEST_F(AnalyticsControllerTest, NoInstanceWaitsForTheStopWhichEndsWithinItsBoundWhileAnotherProcessHoldsTheFolder)
{
    writeConsentFile(true);
    // Another process holds the analytics folder, for as long as it likes: the worker cannot take in
    // the stored events, nor save into "events.json".
    const auto folder = quorindal::analytics::getAnalyticsFolder();
    auto otherProcess = std::make_unique<quorindal::analytics::ScopedFileLock>(folder);
    ASSERT_TRUE(otherProcess->isLocked());

    auto last = makeInstance();
    showEditor(*last).reset(); // a start, a session's begin and end: events to keep
    auto start = std::chrono::steady_clock::now();
    last.reset();
    EXPECT_LE(std::chrono::steady_clock::now() - start, 500ms) << "not even the last instance waits";
    // What JUCE's shutdown waits for in a plug-in. A hang would show as seconds.
    EXPECT_TRUE(SharedCountlyDestination::waitForStoppingDestinations(3s));
    EXPECT_LE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(quorindal::analytics::CountlyDestination::stopBudgetMilliseconds) + 500ms);

    const quorindal::analytics::EventsFile events(folder);
    EXPECT_FALSE(events.getFile().exists());
    EXPECT_EQ(events.getSeparateFiles().size(), 1) << "kept beside it, for a later start";
    otherProcess.reset();
    std::vector<int> types;
    for (const auto& event : takeStoredEvents(folder))
        types.push_back(event.eventType);
    EXPECT_THAT(types, testing::ElementsAre(usageEvent, sessionBegin, sessionEnd, usageEvent));
}

TEST_F(AnalyticsControllerTest, AHostThreadMakesAndDestroysInstancesWhileTheMessageThreadIsBlocked)
{
    // The message thread may be a host's UI thread that waits for the very thread that makes an
    // instance, or JUCE's own thread busy elsewhere: nothing here may wait for it.
    writeConsentFile(true);
    auto resident = makeInstance();
    std::atomic<bool> hostStarted{false}, hostDone{false}, doneWhileBlocked{false};
    std::chrono::steady_clock::duration made{}, destroyed{};
    std::thread host(
        [&]
        {
            while (!hostStarted.load())
                std::this_thread::sleep_for(1ms);
            juce::ValueTree settings{"Analytics"};
            Model model{settings};
            auto start = std::chrono::steady_clock::now();
            auto instance = std::make_unique<AnalyticsController>(model, "Quorindal Tolvan EQ");
            made = std::chrono::steady_clock::now() - start;
            start = std::chrono::steady_clock::now();
            instance.reset();
            destroyed = std::chrono::steady_clock::now() - start;
            hostDone = true;
        });

    std::atomic<bool> callbackRan{false};
    juce::MessageManager::callAsync(
        [&]
        {
            // Blocked inside a callback for a few seconds, or until the host thread is done.
            hostStarted = true;
            const auto giveUp = std::chrono::steady_clock::now() + 5s;
            while (!hostDone.load() && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(1ms);
            doneWhileBlocked = hostDone.load();
            callbackRan = true;
        });
    // Then the loop runs again, so that a host thread that did wait can finish.
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!(callbackRan.load() && hostDone.load()) && std::chrono::steady_clock::now() < giveUp)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(hostDone.load());
    host.join();

    EXPECT_TRUE(doneWhileBlocked.load()) << "the host thread waited for the message thread";
    using std::chrono::milliseconds;
    EXPECT_LT(std::chrono::duration_cast<milliseconds>(made).count(), 1000) << "ms to make one";
    EXPECT_LT(std::chrono::duration_cast<milliseconds>(destroyed).count(), 1000) << "ms to destroy it";
}

TEST_F(AnalyticsControllerTest, InstancesComeAndGoOnAHostThreadWhileTheTimersRunOnTheMessageThread)
{
    // The scene of a VST3 host on Linux: it makes and destroys instances on its own thread, while JUCE
    // runs the plug-in's timers on a message thread of the plug-in's, here this one. The server holds
    // the crash report's request, and the answer changes in another process meanwhile.
    writeConsentFile(true);
    writeCrashLog(R"({"_error":"x"})");
    server.setReply(countlyStandIn::Reply::hang);
    server.setHangLimit(5s);
    auto resident = makeInstance();
    auto session = showEditor(*resident);
    ASSERT_TRUE(server.waitForRequests(1, 5s));

    constexpr int instances = 5;
    std::atomic<int> made{0};
    std::atomic<std::int64_t> longestMicroseconds{0};
    std::thread host(
        [&]
        {
            for (int i = 0; i < instances; ++i)
            {
                juce::ValueTree settings{"Analytics"};
                Model model{settings};
                const auto start = std::chrono::steady_clock::now();
                auto instance = std::make_unique<AnalyticsController>(model, "Quorindal Tolvan EQ");
                const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::steady_clock::now() - start);
                longestMicroseconds =
                    std::max(longestMicroseconds.load(), static_cast<std::int64_t>(took.count()));
                std::this_thread::sleep_for(250ms); // long enough for its observer to look
                instance.reset();
                ++made;
            }
        });

    auto nextWrite = std::chrono::steady_clock::now();
    bool granted = true;
    while (made.load() < instances)
    {
        if (std::chrono::steady_clock::now() >= nextWrite)
        {
            writeConsentFile(granted = !granted);
            nextWrite += 30ms;
        }
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::sleep_for(1ms);
    }
    host.join();
    EXPECT_LT(longestMicroseconds.load(), 1000000) << "no instance waited for the server";
}

TEST(AnalyticsControllerFormatTest, NamesEveryWrapperType)
{
    using juce::AudioProcessor;
    const std::pair<AudioProcessor::WrapperType, const char*> cases[] = {
        {AudioProcessor::wrapperType_Undefined, "Undefined"},
        {AudioProcessor::wrapperType_VST, "VST"},
        {AudioProcessor::wrapperType_VST3, "VST3"},
        {AudioProcessor::wrapperType_AudioUnit, "AU"},
        {AudioProcessor::wrapperType_AudioUnitv3, "AUv3"},
        {AudioProcessor::wrapperType_AAX, "AAX"},
        {AudioProcessor::wrapperType_Standalone, "Standalone"},
        {AudioProcessor::wrapperType_Unity, "Unity"},
        {AudioProcessor::wrapperType_LV2, "LV2"},
        {static_cast<AudioProcessor::WrapperType>(42), "Unknown"},
    };
    for (const auto& [type, name] : cases)
        EXPECT_EQ(AnalyticsController::getPluginFormatName(type), name);
}
} // namespace
