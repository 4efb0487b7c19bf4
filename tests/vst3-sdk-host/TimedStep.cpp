/*
 * Wraps host calls so that each prints how long it took as it returns; making an instance and
 * every teardown step go through runTimed.
 */
#include "TimedStep.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace ardix::sdkhost
{
void runTimed(const char* subject, std::string_view step, const std::function<void()>& call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    // %.*s is given the view's size, as a string_view need not end in a null; a line reads like
    // "measured disconnect 0.042 ms".
    std::printf("%s %.*s %.3f ms\n", subject, static_cast<int>(step.size()), step.data(), took.count());
    std::fflush(stdout);
}

void tearDownTimed(const char* subject, PluginInstance& instance, const TeardownOrder& order)
{
    for (const auto step : order.steps)
        runTimed(subject, nameOf(step), [&] { instance.run(step); });
}

std::unique_ptr<PluginInstance> makeTimed(const char* subject, const PluginModule& module,
                                          Steinberg::FUnknown* hostContext)
{
    std::string error;
    std::unique_ptr<PluginInstance> instance;
    // The make line prints even when creation fails; the error then goes to standard error.
    runTimed(subject, "make", [&] { instance = PluginInstance::create(module, hostContext, error); });
    if (instance == nullptr)
        std::fprintf(stderr, "%s: %s\n", subject, error.c_str());
    return instance;
}
} // namespace ardix::sdkhost
