#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ardixPluginSuite
{
/** Numbers components for the Tab key in the order given: FocusOrder(a).then(b).then(c). */
class FocusOrder
{
public:
    explicit FocusOrder(juce::Component& first);
    FocusOrder& then(juce::Component& component);

private:
    int next = 1;
};
} // namespace ardixPluginSuite
