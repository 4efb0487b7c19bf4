// Makes a plug-in instance from a .vst3 bundle with the VST3 SDK's interfaces only, then tears it down
// in the order given and prints how long each step took, the making included, one line each:
// "<instance> <step> <ms> ms". With --wait-until-taken PATH it waits, before the teardown, until the
// plug-in took the file at PATH (nothing is there any more, or a lock is held on it), and fails if it
// has not after 5 s. Exits 0 once every step returned.
#include "HostContext.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "TeardownOrder.h"
#include "TimedStep.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>

namespace
{
using namespace ardix::sdkhost;

constexpr char usage[] = "usage: vst3-teardown-host <bundle.vst3> <order> same-thread|other-thread "
                         "last-instance|another-lives-on [--wait-until-taken PATH]\n"
                         "orders: terminate-both-first, component-released-first, "
                         "controller-terminated-first, controller-released-first\n";
constexpr auto longestWaitUntilTaken = std::chrono::seconds(5);

/** Whether a lock is held on the file that `status` describes, as /proc/locks lists them: read, not
    tried, as a lock of ours would keep the plug-in from the file. A line there reads
    "1: FLOCK  ADVISORY  WRITE 4321 fe:00:10960869 0 EOF", the file named by its device and inode. */
bool isLocked(const struct stat& status)
{
    char device[64];
    std::snprintf(device, sizeof device, " %02x:%02x:%llu ", ::major(status.st_dev), ::minor(status.st_dev),
                  static_cast<unsigned long long>(status.st_ino));
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
        if ((line + " ").find(device) != std::string::npos)
            return true;
    return false;
}

/** True once the file at `path` was taken: nothing is there, not even a link to nothing, or a lock is held
    on it. False if neither is so when the time is up. */
bool waitUntilTaken(const char* path)
{
    const auto giveUp = std::chrono::steady_clock::now() + longestWaitUntilTaken;
    struct stat status
    {
    };
    while (::lstat(path, &status) == 0 && !isLocked(status))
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
    const bool waits = argc == 7 && std::strcmp(argv[5], "--wait-until-taken") == 0;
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
    auto module = PluginModule::loadReportingErrors(argv[1]);
    if (module == nullptr)
        return 1;

    // The other instance is made first and torn down last, in the usual order, as the module's last.
    std::unique_ptr<PluginInstance> other;
    if (anotherLivesOn && (other = makeTimed("other", *module, &context)) == nullptr)
        return 1;
    auto measured = makeTimed("measured", *module, &context);
    if (measured == nullptr)
        return 1;

    // Torn down either way, so that a plug-in that never took the file still shows how it goes.
    const bool taken = !waits || waitUntilTaken(argv[6]);
    if (!taken)
        std::fprintf(stderr, "%s was not taken within %d s\n", argv[6],
                     static_cast<int>(longestWaitUntilTaken.count()));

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
