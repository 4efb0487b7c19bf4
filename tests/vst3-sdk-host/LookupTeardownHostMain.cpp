// Tears two plug-in instances down while the analytics' lookup of their server's name is in progress:
// makes an instance (the "other") and then the "measured" one, waits until the file <began> exists (the
// test's name service makes it as the lookup starts), then tears the measured one down in the order
// given while the other lives on, and the other one in the usual order, as the module's last. Each step
// is timed as vst3-teardown-host times it, the making included. After the module's exit and unload it waits,
// when given, for the file <answered>, so that a lookup left behind ends while the process still runs. Exits
// 0 once every step returned; 3 when a file did not appear in time.
#include "HostContext.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "TeardownOrder.h"
#include "TimedStep.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace
{
using namespace ardix::sdkhost;

constexpr char usage[] = "usage: vst3-lookup-teardown-host <bundle.vst3> <order> <began> [<answered>]\n";

// Well past when the worker's first request starts, and well inside the tables' time limit.
constexpr auto lookupPatience = std::chrono::seconds(5);
// The lookup's answer comes a few seconds after it began.
constexpr auto answerPatience = std::chrono::seconds(6);
// For the lookup's thread to finish once the answer has come.
constexpr auto afterTheAnswer = std::chrono::milliseconds(250);

bool waitForFile(const char* path, std::chrono::milliseconds patience)
{
    const auto start = std::chrono::steady_clock::now();
    while (!std::filesystem::exists(path))
    {
        if (std::chrono::steady_clock::now() - start >= patience)
        {
            std::fprintf(stderr, "no %s within %lld ms\n", path, static_cast<long long>(patience.count()));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const std::chrono::duration<double, std::milli> waited = std::chrono::steady_clock::now() - start;
    std::printf("waited %.3f ms for %s\n", waited.count(), path);
    std::fflush(stdout);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const auto* order = argc == 4 || argc == 5 ? findTeardownOrder(argv[2]) : nullptr;
    if (order == nullptr)
    {
        std::fputs(usage, stderr);
        return 2;
    }

    // Declared first: the plug-in may hold the context until its module is unloaded.
    HostContext context;
    auto module = PluginModule::loadReportingErrors(argv[1]);
    if (module == nullptr)
        return 1;
    auto other = makeTimed("other", *module, &context);
    auto measured = other != nullptr ? makeTimed("measured", *module, &context) : nullptr;
    if (measured == nullptr)
        return 1;
    if (!waitForFile(argv[3], lookupPatience))
        return 3;

    tearDownTimed("measured", *measured, *order);
    tearDownTimed("other", *other, teardownOrders().front());
    measured.reset();
    other.reset();
    bool exited = false;
    runTimed("module", "exit", [&] { exited = module->exit(); });
    runTimed("module", "unload", [&] { module->unload(); });

    if (argc == 5)
    {
        if (!waitForFile(argv[4], answerPatience))
            return 3;
        std::this_thread::sleep_for(afterTheAnswer);
    }
    return exited ? 0 : 1;
}
