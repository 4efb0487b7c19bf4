// Makes a plug-in instance from a .vst3 bundle with the VST3 SDK's interfaces only, then tears it down
// in the order given and prints how long each step took, the making included, one line each:
// "<instance> <step> <ms> ms". With --wait-until-gone PATH it waits, before the teardown, until nothing
// is at PATH any more (the plug-in took the file), and fails if something still is after 5 s. Exits 0
// once every step returned.
#include "HostContext.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "TeardownOrder.h"
#include "TimedStep.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace
{
using namespace ardix::sdkhost;

constexpr char usage[] = "usage: vst3-teardown-host <bundle.vst3> <order> same-thread|other-thread "
                         "last-instance|another-lives-on [--wait-until-gone PATH]\n"
                         "orders: terminate-both-first, component-released-first, "
                         "controller-terminated-first, controller-released-first\n";
constexpr auto longestWaitUntilGone = std::chrono::seconds(5);

std::unique_ptr<PluginInstance> makeInstance(const char* subject, const PluginModule& module,
                                             HostContext& context)
{
    std::string error;
    std::unique_ptr<PluginInstance> instance;
    runTimed(subject, "make", [&] { instance = PluginInstance::create(module, &context, error); });
    if (instance == nullptr)
        std::fprintf(stderr, "%s\n", error.c_str());
    return instance;
}

/** True once nothing is at `path`, not even a link to nothing; false if something still is when the time
    is up. */
bool waitUntilGone(const char* path)
{
    const auto giveUp = std::chrono::steady_clock::now() + longestWaitUntilGone;
    struct stat status
    {
    };
    while (::lstat(path, &status) == 0)
    {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const bool waits = argc == 7 && std::strcmp(argv[5], "--wait-until-gone") == 0;
    const bool argumentsComplete = argc == 5 || waits;
    const auto* order = argumentsComplete ? findTeardownOrder(argv[2]) : nullptr;
    const bool otherThread = argumentsComplete && std::strcmp(argv[3], "other-thread") == 0;
    const bool anotherLivesOn = argumentsComplete && std::strcmp(argv[4], "another-lives-on") == 0;
    if (order == nullptr || (!otherThread && std::strcmp(argv[3], "same-thread") != 0) ||
        (!anotherLivesOn && std::strcmp(argv[4], "last-instance") != 0))
    {
        std::fputs(usage, stderr);
        return 2;
    }

    // Declared first: the plug-in may hold the context until its module is unloaded.
    HostContext context;
    std::string error;
    auto module = PluginModule::load(argv[1], error);
    if (module == nullptr)
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    // The other instance is made first and torn down last, in the usual order, as the module's last.
    std::unique_ptr<PluginInstance> other;
    if (anotherLivesOn && (other = makeInstance("other", *module, context)) == nullptr)
        return 1;
    auto measured = makeInstance("measured", *module, context);
    if (measured == nullptr)
        return 1;

    // Torn down either way, so that a plug-in that never took the file still shows how it goes.
    const bool taken = !waits || waitUntilGone(argv[6]);
    if (!taken)
        std::fprintf(stderr, "%s is still there after %d s\n", argv[6],
                     static_cast<int>(longestWaitUntilGone.count()));

    const auto teardown = [&]
    {
        tearDownTimed("measured", *measured, *order);
        if (other != nullptr)
            tearDownTimed("other", *other, teardownOrders().front());
    };
    if (otherThread)
        std::thread(teardown).join();
    else
        teardown();
    measured.reset();
    other.reset();

    bool exited = false;
    runTimed("module", "exit", [&] { exited = module->exit(); });
    runTimed("module", "unload", [&] { module->unload(); });
    return exited && taken ? 0 : 1;
}
