#include "TimedStep.h"

#include <chrono>
#include <cstdio>

namespace ardix::sdkhost
{
void runTimed(const char* subject, std::string_view step, const std::function<void()>& call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("%s %.*s %.3f ms\n", subject, static_cast<int>(step.size()), step.data(), took.count());
    std::fflush(stdout);
}

void tearDownTimed(const char* subject, PluginInstance& instance, const TeardownOrder& order)
{
    for (const auto step : order.steps)
        runTimed(subject, nameOf(step), [&] { instance.run(step); });
}
} // namespace ardix::sdkhost
