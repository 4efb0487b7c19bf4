/*
 * Names each teardown step for a host's output and holds the fixed list of orders a host picks
 * from by name.
 */
#include "TeardownOrder.h"

namespace ardix::sdkhost
{
std::string_view nameOf(TeardownStep step)
{
    switch (step)
    {
    case TeardownStep::disconnect:
        return "disconnect";
    case TeardownStep::terminateComponent:
        return "terminate-component";
    case TeardownStep::releaseComponent:
        return "release-component";
    case TeardownStep::terminateController:
        return "terminate-controller";
    case TeardownStep::releaseController:
        return "release-controller";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "unknown";
}

const std::vector<TeardownOrder>& teardownOrders()
{
    using Step = TeardownStep;
    // Built once on the first call and never changed, so pointers from findTeardownOrder stay
    // valid. Every order has all five steps, with disconnect first, and puts each side's terminate
    // before its release.
    static const std::vector<TeardownOrder> orders{
        {"terminate-both-first",
         {Step::disconnect, Step::terminateComponent, Step::terminateController, Step::releaseComponent,
          Step::releaseController}},
        {"component-released-first",
         {Step::disconnect, Step::terminateComponent, Step::releaseComponent, Step::terminateController,
          Step::releaseController}},
        {"controller-terminated-first",
         {Step::disconnect, Step::terminateController, Step::terminateComponent, Step::releaseComponent,
          Step::releaseController}},
        {"controller-released-first",
         {Step::disconnect, Step::terminateController, Step::releaseController, Step::terminateComponent,
          Step::releaseComponent}},
    };
    return orders;
}

const TeardownOrder* findTeardownOrder(std::string_view name)
{
    // This is an exact match on the command-line word: "terminate-both-first" gives the first
    // entry, and an unknown word gives null.
    for (const auto& order : teardownOrders())
        if (order.name == name)
            return &order;
    return nullptr;
}
} // namespace ardix::sdkhost
