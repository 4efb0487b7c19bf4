/*
 * Gives components explicit focus orders 1, 2, 3 and so on in call order, starting with the
 * constructor's component.
 */
#include "FocusOrder.h"

namespace ardixPluginSuite
{
FocusOrder::FocusOrder(juce::Component& first)
{
    then(first);
}

FocusOrder& FocusOrder::then(juce::Component& component)
{
    component.setExplicitFocusOrder(next++);
    return *this;
}
} // namespace ardixPluginSuite
