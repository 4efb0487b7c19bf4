// The analytics of the VST3 plug-ins as a host runs them: the loopback builds of both products
// loaded from their bundles, in this process and in a second one, reporting to a stand-in server.
#include "LoopbackPluginTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <regex>
#include <thread>

namespace
{
using countlyStandIn::Reply;
using loopbackTest::compressorBundle;
using loopbackTest::eqBundle;
using namespace std::chrono_literals;

/** A second process running one instance of a plug-in for a while. */
class OtherProcess
{
public:
    OtherProcess(const juce::File& bundle, int milliseconds, const juce::StringArray& switches = {})
    {
        juce::StringArray arguments{INSTANCE_HOST, bundle.getFullPathName(), juce::String(milliseconds)};
        arguments.addArray(switches);
        started = process.start(arguments, juce::ChildProcess::wantStdOut);
        // Blocks until the instance exists (or the process ended). One byte at a time: a longer read
        // would wait for more output than there is.
        char character = 0;
        while (started && !output.contains("loaded") && process.readProcessOutput(&character, 1) == 1)
            output += character;
    }

    bool isLoaded() const { return output.contains("loaded"); }
    bool waitForExit(int milliseconds) { return process.waitForProcessToFinish(milliseconds); }

private:
    juce::ChildProcess process;
    juce::String output;
    bool started = false;
};

/** Holds the lock that the analytics of every process take on their folder, as long as it lives. Not the
    analytics' own ScopedFileLock: that library brings a second JUCE beside this host's. */
class FolderLock
{
public:
    explicit FolderLock(const juce::File& folder)
        : handle(::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC))
    {
        locked = handle >= 0 && ::flock(handle, LOCK_EX | LOCK_NB) == 0;
    }
    ~FolderLock()
    {
        if (handle >= 0)
            ::close(handle);
    }
    bool isLocked() const { return locked; }

private:
    int handle;
    bool locked = false;
};

class AnalyticsPluginTest : public loopbackTest::LoopbackPluginTest
{
protected:
    juce::File crashLog() const { return analyticsFolder().getChildFile("crash-log.json"); }
    /** Events saved while another process held the folder. */
    juce::Array<juce::File> separateEventFiles() const
    {
        return analyticsFolder().findChildFiles(juce::File::findFiles, false, "events-*.json");
    }

    /** How long the plug-ins' analytics may take to stop (CountlyDestination::stopBudgetMilliseconds). */
    static constexpr auto stopBound = 1050ms;
};

TEST_F(AnalyticsPluginTest, AFreshInstanceOnlyMakesItsUserId)
{
    auto plugin = load(eqBundle);
    EXPECT_FALSE(server.waitForRequests(1, 1500ms));
    plugin.reset();

    juce::MemoryBlock bytes;
    userIdFile().loadFileAsData(bytes);
    EXPECT_TRUE(std::regex_match(bytes.toString().toStdString(),
                                 std::regex("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$")))
        << bytes.toString();
    EXPECT_FALSE(consentFile().exists());
    EXPECT_FALSE(eventsFile().exists());
    EXPECT_EQ(server.getNumRequests(), 0u);
}

TEST_F(AnalyticsPluginTest, WithConsentAnEarlierRunsCrashLogAndEventsGoFirst)
{
    writeConsent(true);
    crashLog().replaceWithText(R"({"_error":"x"})");
    eventsFile().replaceWithText(R"({"events": [{"name": "instance-end", "eventType": 0, "timestamp": 5, )"
                                 R"("parameters": [{"key": "timestamp", "value": "1700000000"}, )"
                                 R"({"key": "count", "value": "1"}], "userID": "", "userProperties": []}]})");

    auto plugin = load(eqBundle);
    ASSERT_TRUE(server.waitForRequests(2, 5s));
    const auto requests = server.getRequests();
    for (const auto& request : requests)
        EXPECT_THAT(request.problems, testing::IsEmpty());
    EXPECT_EQ(requests[0].field("crash"), R"({"_error": "x"})");
    EXPECT_EQ(requests[1].field("events"),
              R"([{"key": "instance-end", "count": 1, "timestamp": 1700000000, "segmentation": null}])");
    EXPECT_EQ(requests[1].field("device_id"), userIdFile().loadFileAsString());
    EXPECT_FALSE(crashLog().exists());
    EXPECT_FALSE(eventsFile().exists());
}

TEST_F(AnalyticsPluginTest, AnAnswerGivenElsewhereReachesBothProductsAndEachSendsItsSessionOnce)
{
    auto eq = load(eqBundle);
    auto compressor = load(compressorBundle);
    writeConsent(true);

    ASSERT_TRUE(waitForRequestsWith("begin_session", 2, 3s)) << "one from each plug-in binary";
    const auto begin = server.getRequestsWith("begin_session")[0];
    EXPECT_THAT(begin.problems, testing::IsEmpty());
    const auto metrics = begin.json("metrics");
    EXPECT_EQ(metrics["_app_version"].toString(), "2.0.4");
    EXPECT_EQ(metrics["_os"].toString(), "Linux");
    EXPECT_FALSE(waitForRequestsWith("begin_session", 3, 1200ms));

    writeConsent(false);
    const auto sent = server.getNumRequests();
    EXPECT_FALSE(server.waitForRequests(sent + 1, 1500ms)) << "nothing leaves after a withdrawal";
    eq.reset();
    compressor.reset();
    EXPECT_EQ(server.getNumRequests(), sent);
    EXPECT_THAT(storedEventTypes(), testing::ElementsAre(2, 2))
        << "each binary's session end, kept for later";
}

TEST_F(AnalyticsPluginTest, AnAnswerGivenInAnotherProcessIsSeenHereAndTheirEventsJoinOnDisk)
{
    OtherProcess other(eqBundle, 3000);
    ASSERT_TRUE(other.isLoaded());
    auto compressor = load(compressorBundle);

    writeConsent(true);
    ASSERT_TRUE(waitForRequestsWith("begin_session", 2, 3s)) << "one from each process";

    server.setReply(Reply::error); // from now on nothing is delivered
    ASSERT_TRUE(other.waitForExit(10000));
    compressor.reset();
    EXPECT_THAT(storedEventTypes(), testing::ElementsAre(2, 2)) << "both processes' session ends";
}

TEST_F(AnalyticsPluginTest, AHangingServerHoldsUpTheHostForAtMostAboutASecond)
{
    server.setReply(Reply::hang);
    auto plugin = load(eqBundle);
    writeConsent(true);
    ASSERT_TRUE(server.waitForRequests(1, 3s));

    const auto start = std::chrono::steady_clock::now();
    plugin.reset();
    const auto blocked = std::chrono::steady_clock::now() - start;
    server.releaseHungRequests();

    EXPECT_LE(blocked, 1300ms);
    EXPECT_THAT(storedEventTypes(), testing::ElementsAre(1, 2)) << "the open begin and the end";
}

TEST_F(AnalyticsPluginTest, AServerHoldingTheCrashReportNeverHoldsUpTheHost)
{
    writeConsent(true);
    crashLog().replaceWithText(R"({"_error":"x"})");
    eventsFile().replaceWithText(
        R"({"events": [{"name": "", "eventType": 1, "timestamp": 5, "parameters": [], )"
        R"("userID": "", "userProperties": []}]})");
    server.setReply(Reply::hang);
    server.setHangLimit(2s); // a host that waits for it fails the test instead of hanging it
    auto first = load(eqBundle);
    ASSERT_TRUE(server.waitForRequests(1, 5s));
    ASSERT_TRUE(server.getRequests()[0].has("crash"));

    auto otherProduct = load(compressorBundle);

    // Another instance of each binary, the one that holds the report and the other product's. A wait
    // for the server would last until its hang limit, 2 s.
    for (const auto& bundle : {eqBundle, compressorBundle})
    {
        auto start = std::chrono::steady_clock::now();
        auto instance = load(bundle);
        EXPECT_LE(std::chrono::steady_clock::now() - start, 1s) << "made";
        start = std::chrono::steady_clock::now();
        instance.reset();
        EXPECT_LE(std::chrono::steady_clock::now() - start, 1s) << "destroyed";
    }

    // JUCE's shutdown in a binary waits a moment for its destination's last batch, never longer.
    for (auto* last : {&otherProduct, &first})
    {
        const auto start = std::chrono::steady_clock::now();
        last->reset();
        EXPECT_LE(std::chrono::steady_clock::now() - start, stopBound + 550ms);
    }
    server.releaseHungRequests();
}

TEST_F(AnalyticsPluginTest, TheLastInstanceGoesWithinTheStopBoundWhileAnotherProcessHoldsTheFolder)
{
    eventsFile().replaceWithText(R"({"events": [{"name": "instance-end", "eventType": 0, "timestamp": 5, )"
                                 R"("parameters": [{"key": "timestamp", "value": "1700000000"}, )"
                                 R"({"key": "count", "value": "1"}], "userID": "", "userProperties": []}]})");
    const auto stored = eventsFile().loadFileAsString();
    // Another process holds the analytics folder (saving its own events, say, or stopped while it did)
    // for as long as it likes: this one cannot take the stored event in, nor add to it.
    auto otherProcess = std::make_unique<FolderLock>(analyticsFolder());
    ASSERT_TRUE(otherProcess->isLocked());

    auto plugin = load(eqBundle);
    // A grant in a form of its own, which the plug-in saves again in its own once it took it in: a
    // session begins, an event to keep.
    consentFile().replaceWithText(R"(<Analytics><UserPreferences userConsentsToAnalytics="1"/></Analytics>)");
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (!consentFile().loadFileAsString().contains("\r\n") && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(consentFile().loadFileAsString().contains("\r\n"));

    // JUCE's shutdown in the plug-in, which waits for the analytics to stop, is part of this call.
    const auto start = std::chrono::steady_clock::now();
    plugin.reset();
    EXPECT_LE(std::chrono::steady_clock::now() - start, stopBound + 550ms)
        << "a wait for the other process would last as long as it holds the folder";

    EXPECT_EQ(eventsFile().loadFileAsString(), stored) << "left as it was";
    ASSERT_EQ(separateEventFiles().size(), 1);
    const auto kept = juce::JSON::parse(separateEventFiles()[0])["events"];
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(static_cast<int>(kept[0]["eventType"]), 1);
    EXPECT_EQ(static_cast<int>(kept[1]["eventType"]), 2);

    // Once the folder is free, the next start sends everything that was kept.
    otherProcess.reset();
    plugin = load(eqBundle);
    ASSERT_TRUE(server.waitForRequests(1, 5s));
    const auto request = server.getRequests()[0];
    EXPECT_TRUE(request.has("begin_session"));
    EXPECT_TRUE(request.has("end_session"));
    EXPECT_EQ(request.field("events"),
              R"([{"key": "instance-end", "count": 1, "timestamp": 1700000000, "segmentation": null}])");
    EXPECT_FALSE(eventsFile().exists());
    // The files it took in go once the server answered.
    const auto answered = std::chrono::steady_clock::now() + 5s;
    while (!separateEventFiles().isEmpty() && std::chrono::steady_clock::now() < answered)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(separateEventFiles().isEmpty());
}

TEST_F(AnalyticsPluginTest, AShortLifeWithoutAnEditorNeverReportsAnInstance)
{
    writeConsent(true);
    load(eqBundle).reset();
    load(eqBundle).reset();
    EXPECT_FALSE(server.waitForRequests(1, 1500ms));
    EXPECT_FALSE(eventsFile().exists());
}

TEST_F(AnalyticsPluginTest, UnderEitherHostSwitchAGrantSendsNothing)
{
    struct Case
    {
        const char* hostSwitch;
        bool sends;
    };
    const Case cases[] = {{"--no-switch", true}, {"--bypass-analytics", false}, {"--test-analytics", false}};
    for (const auto& c : cases)
    {
        writeConsent(false);
        crashLog().replaceWithText(R"({"_error":"x"})");
        const auto before = server.getNumRequests();

        OtherProcess other(eqBundle, 1500, {c.hostSwitch});
        ASSERT_TRUE(other.isLoaded()) << c.hostSwitch;
        writeConsent(true);
        ASSERT_TRUE(other.waitForExit(10000));

        // Without a switch the grant begins a session, and the crash report goes with it.
        EXPECT_EQ(server.getNumRequests() > before, c.sends) << c.hostSwitch;
        EXPECT_EQ(crashLog().existsAsFile(), !c.sends) << c.hostSwitch;
        eventsFile().deleteFile();
    }
}
} // namespace
