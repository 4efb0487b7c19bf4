#pragma once

#include <string_view>
#include <vector>

namespace ardix::sdkhost
{
/** One call a host makes to tear a component and its edit controller down. */
enum class TeardownStep
{
    disconnect, // both connection points, each from the other
    terminateComponent,
    releaseComponent,
    terminateController,
    releaseController,
};

/** The word a step goes by in a host's output: "disconnect", "terminate-component", ... */
std::string_view nameOf(TeardownStep step);

/** An order in which hosts tear an instance down. Each starts by disconnecting the two. */
struct TeardownOrder
{
    std::string_view name; // as given on a host's command line
    std::vector<TeardownStep> steps;
};

/** Every order hosts are known to use; the first, terminate both and then release both, is the usual one. */
const std::vector<TeardownOrder>& teardownOrders();

/** The order called `name`, or null. */
const TeardownOrder* findTeardownOrder(std::string_view name);
} // namespace ardix::sdkhost
