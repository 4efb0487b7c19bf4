// The loopback builds of both products loaded as a host loads them with the VST3 SDK's interfaces
// alone: instances come and go on a host thread while the plug-ins' own message threads run their
// timers, and the stored answer changes meanwhile, as another process's editor would change it. Also
// run under ThreadSanitizer, with JUCE built for it.
#include "HostContext.h"
#include "LoopbackAnalytics.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "ScopedTemporaryHome.h"
#include "StandInCountlyServer.h"
#include "StoredConsent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace ardix::sdkhost;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::unique_ptr<PluginInstance> makeInstance(const PluginModule& module, HostContext& context)
{
    std::string error;
    auto instance = PluginInstance::create(module, &context, error);
    EXPECT_NE(instance, nullptr) << error;
    return instance;
}

TEST(LoopbackHostThreadTest, InstancesComeAndGoOnAHostThreadWhileTheStoredAnswerChanges)
{
    analyticsTest::ScopedTemporaryHome home;
    countlyStandIn::StandInCountlyServer server{loopbackAnalytics::appKey, loopbackAnalytics::salt};
    ::setenv(loopbackAnalytics::serverVariable, server.getBaseUrl().toRawUTF8(), 1);
    analyticsTest::writeStoredConsent(home.getAnalyticsFolder(), true);

    HostContext context; // outlives the modules
    std::string error;
    std::vector<std::unique_ptr<PluginModule>> modules;
    for (const char* bundle : {LOOPBACK_EQ_BUNDLE, LOOPBACK_COMPRESSOR_BUNDLE})
    {
        modules.push_back(PluginModule::load(bundle, error));
        ASSERT_NE(modules.back(), nullptr) << error;
    }
    // One instance of each stays, so that each binary's analytics run throughout.
    std::vector<std::unique_ptr<PluginInstance>> residents;
    for (const auto& module : modules)
        residents.push_back(makeInstance(*module, context));

    std::atomic<bool> hostDone{false};
    Clock::duration longest{};
    std::thread host(
        [&]
        {
            for (int round = 0; round < 4; ++round)
                for (const auto& module : modules)
                {
                    auto start = Clock::now();
                    auto instance = makeInstance(*module, context);
                    longest = std::max(longest, Clock::now() - start);
                    std::this_thread::sleep_for(150ms); // long enough for its observer to look
                    start = Clock::now();
                    if (instance != nullptr)
                        instance->tearDown(teardownOrders().front());
                    instance.reset();
                    longest = std::max(longest, Clock::now() - start);
                }
            hostDone = true;
        });

    bool granted = true;
    while (!hostDone.load())
    {
        std::this_thread::sleep_for(30ms);
        analyticsTest::writeStoredConsent(home.getAnalyticsFolder(), granted = !granted);
    }
    host.join();
    // A wait for the message thread or the server would show as seconds.
    EXPECT_LT(longest, 2s);

    analyticsTest::writeStoredConsent(home.getAnalyticsFolder(), true);
    EXPECT_TRUE(server.waitForRequests(1, 10s)) << "the analytics ran";
    for (const auto& request : server.getRequests())
        EXPECT_TRUE(request.problems.empty());

    for (auto& resident : residents)
        if (resident != nullptr)
            resident->tearDown(teardownOrders().front());
    residents.clear();
    for (auto& module : modules)
        EXPECT_TRUE(module->exit());
    ::unsetenv(loopbackAnalytics::serverVariable);
}
} // namespace
