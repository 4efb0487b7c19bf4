// The analytics session of the editor as a host sees it: the loopback builds of both products, their
// editors opened and closed in real windows (under run-with-display.sh), reporting to a stand-in server.
#include "EditorWindow.h"
#include "LoopbackPluginTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

namespace
{
using ardix::testhost::ShownEditor;
using countlyStandIn::CountlyRequest;
using loopbackTest::runMessageLoopUntil;
using testing::AnyOf;
using testing::ElementsAre;
using namespace std::chrono_literals;

/** Far below the 30 seconds after which an instance reports its start without an editor. */
constexpr auto shortWait = 5s;

/** The "events" field of a request; empty when it is absent or no JSON array. */
juce::Array<juce::var> eventsOf(const CountlyRequest& request)
{
    const auto events = request.json("events");
    return events.isArray() ? *events.getArray() : juce::Array<juce::var>();
}

class HostedEditorAnalyticsTest : public loopbackTest::LoopbackPluginTest
{
protected:
    /** The usage events of every request, in the order the server received them. */
    std::vector<juce::var> receivedEvents() const
    {
        std::vector<juce::var> events;
        for (const auto& request : server.getRequestsWith("events"))
            for (const auto& event : eventsOf(request))
                events.push_back(event);
        return events;
    }

    std::vector<juce::var> receivedEvents(const juce::String& key) const
    {
        std::vector<juce::var> matching;
        for (const auto& event : receivedEvents())
            if (event["key"].toString() == key)
                matching.push_back(event);
        return matching;
    }

    bool waitForEvent(const juce::String& key, std::chrono::milliseconds timeout) const
    {
        return runMessageLoopUntil([&] { return !receivedEvents(key).empty(); }, timeout);
    }

    /** What the server learnt, in the order of the requests and their fields: "begin" and "end" of
        sessions and the keys of the events. */
    std::vector<juce::String> timeline() const
    {
        std::vector<juce::String> happenings;
        for (const auto& request : server.getRequests())
            for (const auto& [name, value] : request.fields)
                if (name == "begin_session")
                    happenings.push_back("begin");
                else if (name == "end_session")
                    happenings.push_back("end");
                else if (name == "events")
                    for (const auto& event : eventsOf(request))
                        happenings.push_back(event["key"].toString());
        return happenings;
    }

    /** Every request was one that a Countly server accepts. */
    void expectSoundRequests() const
    {
        for (const auto& request : server.getRequests())
            EXPECT_THAT(request.problems, testing::IsEmpty()) << request.body;
    }

    /** A moment of the instance's life before the user opens its editor. */
    static void letAMomentPass() { juce::MessageManager::getInstance()->runDispatchLoopUntil(300); }
};

std::vector<juce::String> segmentNames(const juce::var& event)
{
    std::vector<juce::String> names;
    if (auto* segmentation = event["segmentation"].getDynamicObject())
        for (const auto& property : segmentation->getProperties())
            names.push_back(property.name.toString());
    return names;
}

struct Product
{
    const juce::File* bundle;
    const char* name;

    friend void PrintTo(const Product& product, std::ostream* stream) { *stream << product.name; }
};

class HostedEditorStartTest : public HostedEditorAnalyticsTest, public testing::WithParamInterface<Product>
{
};

TEST_P(HostedEditorStartTest, OpeningTheEditorReportsTheStartAtOnceAndBeginsASession)
{
    writeConsent(true);
    auto plugin = load(*GetParam().bundle);
    ASSERT_NE(plugin, nullptr);
    letAMomentPass();
    EXPECT_EQ(server.getNumRequests(), 0u);

    ShownEditor editor(plugin->getInstance());
    ASSERT_NE(editor.get(), nullptr);
    ASSERT_TRUE(waitForEvent("instance-start", shortWait));
    ASSERT_TRUE(waitForRequestsWith("begin_session", 1, shortWait));

    const auto start = receivedEvents("instance-start")[0];
    EXPECT_EQ(start["count"], juce::var(1));
    EXPECT_THAT(segmentNames(start), ElementsAre("id", "host-description", "plugin-format", "name"));
    const auto segments = start["segmentation"];
    EXPECT_TRUE(std::regex_match(segments["id"].toString().toStdString(),
                                 std::regex("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$")))
        << segments["id"].toString();
    // The plug-in runs in this process, so JUCE finds the same host here.
    EXPECT_EQ(segments["host-description"].toString(), juce::PluginHostType().getHostDescription());
    EXPECT_EQ(segments["plugin-format"].toString(), "VST3");
    EXPECT_EQ(segments["name"].toString(), GetParam().name);

    const auto begin = server.getRequestsWith("begin_session")[0];
    EXPECT_EQ(begin.field("begin_session"), "1");
    EXPECT_EQ(begin.field("device_id"), userIdFile().loadFileAsString());
    EXPECT_TRUE(begin.has("metrics"));
    expectSoundRequests();
}

INSTANTIATE_TEST_SUITE_P(BothProducts, HostedEditorStartTest,
                         testing::Values(Product{&loopbackTest::eqBundle, "Quorindal Tolvan EQ"},
                                         Product{&loopbackTest::compressorBundle,
                                                 "Quorindal Corvane Compressor"}),
                         [](const testing::TestParamInfo<Product>& product)
                         { return product.index == 0 ? "Eq" : "Compressor"; });

TEST_F(HostedEditorAnalyticsTest, EachOpeningIsASessionAndTheInstanceEndsAfterTheLast)
{
    writeConsent(true);
    auto plugin = load(loopbackTest::eqBundle);
    ASSERT_NE(plugin, nullptr);
    letAMomentPass();

    // Each step waits for its request, so that no batch joins two sessions.
    auto editor = std::make_unique<ShownEditor>(plugin->getInstance());
    ASSERT_TRUE(waitForRequestsWith("begin_session", 1, shortWait));
    editor.reset();
    ASSERT_TRUE(waitForRequestsWith("end_session", 1, shortWait));
    editor = std::make_unique<ShownEditor>(plugin->getInstance());
    ASSERT_TRUE(waitForRequestsWith("begin_session", 2, shortWait));
    editor.reset();
    ASSERT_TRUE(waitForRequestsWith("end_session", 2, shortWait));
    plugin.reset();

    // The end leaves during the destination's short flush or, when that misses it, is kept on disk
    // and goes first with the next run.
    auto nextRun = load(loopbackTest::eqBundle);
    ASSERT_TRUE(waitForEvent("instance-end", shortWait));
    nextRun.reset();

    EXPECT_THAT(timeline(), ElementsAre(AnyOf("begin", "instance-start"), AnyOf("begin", "instance-start"),
                                        "end", "begin", "end", "instance-end"));
    ASSERT_EQ(receivedEvents("instance-start").size(), 1u) << "no second start";
    EXPECT_EQ(receivedEvents("instance-end")[0]["segmentation"]["id"],
              receivedEvents("instance-start")[0]["segmentation"]["id"]);
    for (const auto& end : server.getRequestsWith("end_session"))
        EXPECT_TRUE(std::regex_match(end.field("session_duration").toStdString(), std::regex("[0-9]+")))
            << end.body;
    EXPECT_FALSE(eventsFile().exists());
    expectSoundRequests();
}

TEST_F(HostedEditorAnalyticsTest, TwoInstancesOpenedSideBySideReportTheirOwnStartsOnce)
{
    writeConsent(true);
    auto first = load(loopbackTest::eqBundle);
    auto second = load(loopbackTest::eqBundle);
    ASSERT_TRUE(first != nullptr && second != nullptr);

    ShownEditor firstEditor(first->getInstance());
    ShownEditor secondEditor(second->getInstance());
    ASSERT_TRUE(runMessageLoopUntil([&] { return receivedEvents("instance-start").size() >= 2; }, shortWait));
    EXPECT_FALSE(runMessageLoopUntil([&] { return receivedEvents("instance-start").size() > 2; }, 1500ms))
        << "each start reaches the server once";

    const auto starts = receivedEvents("instance-start");
    EXPECT_NE(starts[0]["segmentation"]["id"], starts[1]["segmentation"]["id"]);
    EXPECT_EQ(starts[0]["segmentation"]["name"], starts[1]["segmentation"]["name"]);
    expectSoundRequests();
}

class HostedEditorWithoutConsentTest : public HostedEditorAnalyticsTest,
                                       public testing::WithParamInterface<bool>
{
};

TEST_P(HostedEditorWithoutConsentTest, ShowingTheEditorSendsNothing)
{
    const bool denied = GetParam();
    if (denied)
        writeConsent(false);
    auto plugin = load(loopbackTest::eqBundle);
    ASSERT_NE(plugin, nullptr);
    letAMomentPass();

    {
        ShownEditor editor(plugin->getInstance());
        ASSERT_NE(editor.get(), nullptr);
        // More than two batch periods of the destination.
        EXPECT_FALSE(runMessageLoopUntil([&] { return server.getNumRequests() > 0; }, 2500ms));
    }
    plugin.reset();

    EXPECT_EQ(server.getNumRequests(), 0u);
    EXPECT_FALSE(eventsFile().exists()) << "nothing kept for later either";
    EXPECT_EQ(consentFile().exists(), denied) << "no answer was written";
}

INSTANTIATE_TEST_SUITE_P(UnknownOrDenied, HostedEditorWithoutConsentTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& denied)
                         { return denied.param ? "Denied" : "NothingStored"; });
} // namespace
