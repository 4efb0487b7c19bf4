// Makes a plug-in instance from a .vst3 bundle with the VST3 SDK's interfaces only, then tears it down
// in the order given and prints how long each step took, one line each: "<instance> <step> <ms> ms".
// Exits 0 once every step returned.
#include "HostContext.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "TeardownOrder.h"
#include "TimedStep.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace
{
using namespace ardix::sdkhost;

constexpr char usage[] = "usage: vst3-teardown-host <bundle.vst3> <order> same-thread|other-thread "
                         "last-instance|another-lives-on\n"
                         "orders: terminate-both-first, component-released-first, "
                         "controller-terminated-first, controller-released-first\n";

std::unique_ptr<PluginInstance> makeInstance(const PluginModule& module, HostContext& context)
{
    std::string error;
    auto instance = PluginInstance::create(module, &context, error);
    if (instance == nullptr)
        std::fprintf(stderr, "%s\n", error.c_str());
    return instance;
}
} // namespace

int main(int argc, char** argv)
{
    const auto* order = argc == 5 ? findTeardownOrder(argv[2]) : nullptr;
    const bool otherThread = argc == 5 && std::strcmp(argv[3], "other-thread") == 0;
    const bool anotherLivesOn = argc == 5 && std::strcmp(argv[4], "another-lives-on") == 0;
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
    if (anotherLivesOn && (other = makeInstance(*module, context)) == nullptr)
        return 1;
    auto measured = makeInstance(*module, context);
    if (measured == nullptr)
        return 1;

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
    return exited ? 0 : 1;
}
