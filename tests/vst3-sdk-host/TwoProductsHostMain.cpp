// Loads two .vst3 bundles into one process, as a host with both products in a session does, and lets the
// first one go while the second lives on: an instance of each; the first torn down, exited and unloaded;
// another instance of the second made and torn down beside its first; the second torn down, exited and
// unloaded; then the first loaded again, an instance made and everything let go. Prints how long each
// step took, one line each as it returns: "<subject> <step> <ms> ms", the subject being first, second,
// another-second or first-again. Exits 0 once every step returned.
#include "HostContext.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "TeardownOrder.h"
#include "TimedStep.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
using namespace ardix::sdkhost;

constexpr char usage[] = "usage: vst3-two-products-host <first.vst3> <second.vst3> local|global\n";

std::unique_ptr<PluginModule> load(const char* subject, const char* bundle, SymbolScope scope)
{
    std::string error;
    std::unique_ptr<PluginModule> module;
    runTimed(subject, "load", [&] { module = PluginModule::load(bundle, error, scope); });
    if (module == nullptr)
        std::fprintf(stderr, "%s: %s\n", subject, error.c_str());
    return module;
}

// In the usual order; the instance is destroyed once every reference has gone.
void tearDown(const char* subject, std::unique_ptr<PluginInstance>& instance)
{
    tearDownTimed(subject, *instance, teardownOrders().front());
    instance.reset();
}

bool exitAndUnload(const char* subject, std::unique_ptr<PluginModule>& module)
{
    bool exited = false;
    runTimed(subject, "exit", [&] { exited = module->exit(); });
    runTimed(subject, "unload", [&] { module->unload(); });
    module.reset();
    if (!exited)
        std::fprintf(stderr, "%s: ModuleExit failed\n", subject);
    return exited;
}
} // namespace

int main(int argc, char** argv)
{
    const bool global = argc == 4 && std::strcmp(argv[3], "global") == 0;
    if (argc != 4 || (!global && std::strcmp(argv[3], "local") != 0))
    {
        std::fputs(usage, stderr);
        return 2;
    }
    const char* firstBundle = argv[1];
    const char* secondBundle = argv[2];
    const auto scope = global ? SymbolScope::global : SymbolScope::local;

    // Declared first: a plug-in may hold the context until its module is unloaded.
    HostContext context;
    auto firstModule = load("first", firstBundle, scope);
    auto secondModule = firstModule != nullptr ? load("second", secondBundle, scope) : nullptr;
    if (secondModule == nullptr)
        return 1;
    auto first = makeTimed("first", *firstModule, &context);
    auto second = first != nullptr ? makeTimed("second", *secondModule, &context) : nullptr;
    if (second == nullptr)
        return 1;

    tearDown("first", first);
    bool exited = exitAndUnload("first", firstModule);

    auto another = makeTimed("another-second", *secondModule, &context);
    if (another == nullptr)
        return 1;
    tearDown("another-second", another);
    tearDown("second", second);
    exited = exitAndUnload("second", secondModule) && exited;

    auto firstModuleAgain = load("first-again", firstBundle, scope);
    if (firstModuleAgain == nullptr)
        return 1;
    auto firstAgain = makeTimed("first-again", *firstModuleAgain, &context);
    if (firstAgain == nullptr)
        return 1;
    tearDown("first-again", firstAgain);
    exited = exitAndUnload("first-again", firstModuleAgain) && exited;
    return exited ? 0 : 1;
}
