/*
 * Holds one owned icon component that covers the whole button, and recolours it with hover.
 * restyle sets the icon colour on the button, where an Icon child finds it through its parent.
 * Each state change also repaints the icon.
 */
#include "IconButton.h"

#include "Icon.h"

namespace ardixPluginSuite
{
void IconButton::setIcon(std::unique_ptr<juce::Component> newIcon)
{
    if (icon != nullptr)
        removeChildComponent(icon.get());
    icon = std::move(newIcon);
    if (icon == nullptr)
        return;
    addAndMakeVisible(*icon);
    // While the button's bounds are empty, the icon is left for resized to size.
    if (!getLocalBounds().isEmpty())
        icon->setBounds(getLocalBounds());
}

bool IconButton::isMouseOverButton() const
{
    // Unlike isHovered, only the mouse over the button itself counts, not over a child.
    return getState() != buttonNormal || isMouseOver(false);
}

juce::Colour IconButton::getBackgroundColour(const LookAndFeel& lf) const
{
    return isMouseOverButton() ? lf.getSuiteColours().iconButtonHoverBackground
                               : lf.getSuiteColours().iconButtonBackground;
}

void IconButton::resized()
{
    if (icon != nullptr)
        icon->setBounds(getLocalBounds());
}

void IconButton::restyle()
{
    if (const auto* suite = LookAndFeel::of(*this))
        setColour(quorindal::Icon::iconColourId, isMouseOverButton()
                                                     ? suite->getSuiteColours().iconButtonHoverIcon
                                                     : suite->getSuiteColours().icon);
    Button::restyle();
}

void IconButton::buttonStateChanged()
{
    Button::buttonStateChanged();
    if (icon != nullptr)
        icon->repaint();
}
} // namespace ardixPluginSuite
