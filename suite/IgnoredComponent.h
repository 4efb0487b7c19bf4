#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorindal
{
/** A container that screen readers skip, reaching its children directly. */
class IgnoredComponent : public juce::Component
{
public:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return createIgnoredAccessibilityHandler(*this);
    }
};
} // namespace quorindal
