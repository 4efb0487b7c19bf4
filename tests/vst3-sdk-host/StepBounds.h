#pragma once

#include "CountlyDestination.h"

#include <chrono>
#include <cstddef>

/** How long the steps of a host of the SDK's interfaces may take, for the tests that run one. */
namespace ardix::sdkhost::stepBounds
{
// While another instance keeps JUCE going in its binary, a step has nothing to wait for.
constexpr std::chrono::milliseconds boundWhileAnotherLives{100};
// The module's last instance waits for the analytics to stop; the rest is a margin for a busy machine.
// A hang shows as seconds.
constexpr std::chrono::milliseconds boundForTheLastInstance{
    quorindal::analytics::CountlyDestination::stopBudgetMilliseconds + 550};
// A host that returns takes well under a second; one still running by now hangs.
constexpr std::chrono::seconds timeLimit{10};
// Few enough that a hung host, which spins, leaves the others their time on a two-core machine.
constexpr size_t hostsAtATime = 4;
} // namespace ardix::sdkhost::stepBounds
