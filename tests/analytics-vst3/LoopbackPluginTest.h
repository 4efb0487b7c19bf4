#pragma once

#include "HostedPlugin.h"
#include "LoopbackAnalytics.h"
#include "ScopedTemporaryHome.h"
#include "StandInCountlyServer.h"
#include "StoredConsent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace loopbackTest
{
inline const juce::File eqBundle{LOOPBACK_EQ_BUNDLE};
inline const juce::File compressorBundle{LOOPBACK_COMPRESSOR_BUNDLE};

/** Lets this thread's message loop run until `condition` holds or the time-out passed; true when it
    held. A plug-in whose editor is open runs its timers and window events on the host's loop. */
inline bool runMessageLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    return true;
}

/** The loopback builds of the plug-ins loaded as a host loads them, in a fresh HOME, reporting to a
    stand-in Countly server of the test's own. */
class LoopbackPluginTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv(loopbackAnalytics::serverVariable, server.getBaseUrl().toRawUTF8(), 1);
        analyticsFolder().createDirectory();
    }

    void TearDown() override { ::unsetenv(loopbackAnalytics::serverVariable); }

    std::unique_ptr<ardix::testhost::HostedPlugin> load(const juce::File& bundle)
    {
        juce::String error;
        auto plugin = ardix::testhost::HostedPlugin::load(bundle, error);
        EXPECT_NE(plugin, nullptr) << error;
        return plugin;
    }

    juce::File analyticsFolder() const { return home.getAnalyticsFolder(); }
    juce::File consentFile() const { return analyticsFolder().getChildFile("analytics.xml"); }
    juce::File eventsFile() const { return analyticsFolder().getChildFile("events.json"); }
    juce::File userIdFile() const { return analyticsFolder().getChildFile("user.id"); }

    /** What another instance writes when its user answers. */
    void writeConsent(bool granted) { analyticsTest::writeStoredConsent(analyticsFolder(), granted); }

    /** Runs the message loop until `count` requests carry `field`; false at the time-out. */
    bool waitForRequestsWith(const juce::String& field, size_t count, std::chrono::milliseconds timeout) const
    {
        return runMessageLoopUntil([&] { return server.getRequestsWith(field).size() >= count; }, timeout);
    }

    /** The event types stored in "events.json", read as text. */
    std::vector<int> storedEventTypes() const
    {
        std::vector<int> types;
        const auto events = juce::JSON::parse(eventsFile().loadFileAsString())["events"];
        for (int i = 0; i < events.size(); ++i)
            types.push_back(static_cast<int>(events[i]["eventType"]));
        return types;
    }

    analyticsTest::ScopedTemporaryHome home;
    countlyStandIn::StandInCountlyServer server{loopbackAnalytics::appKey, loopbackAnalytics::salt};
};
} // namespace loopbackTest
