#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorindal
{
/** A component that a maker-wide look-and-feel could dim while disabled. No look-and-feel of this
    suite dims, so its alpha stays as it is. */
class DimmableComponent : public juce::Component
{
public:
    explicit DimmableComponent(bool shouldDim = true) : dim(shouldDim) {}

    bool isDimmable() const { return dim; }

private:
    bool dim;
};
} // namespace quorindal
