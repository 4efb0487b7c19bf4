/*
 * Lays out the check box. Both icons share one slot at the top-left of the padded area, and the
 * text fills the rest after a gap. The toggle state decides which icon is visible, and paintButton
 * draws only the text, with no box or background from the base button.
 */
#include "Checkbox.h"

#include "SuiteAssets.h"

namespace ardixPluginSuite
{
Checkbox::Checkbox()
    : uncheckedIcon(std::make_unique<quorindal::Icon>(assets::getCheckboxUncheckedSvg())),
      checkedIcon(std::make_unique<quorindal::Icon>(assets::getCheckboxCheckedSvg()))
{
    addAndMakeVisible(*uncheckedIcon);
    addChildComponent(*checkedIcon);
    // Each click flips the toggle state that showIconForState reads.
    setClickingTogglesState(true);
    setTextJustification(juce::Justification::topLeft);
}

float Checkbox::getIconSize() const
{
    const auto size = uncheckedIcon->getSvgSize();
    return std::max(size.x, size.y);
}

void Checkbox::resized()
{
    const auto content = getPadding().subtractedFrom(getLocalBounds().toFloat());
    const auto iconSize = getIconSize();
    const auto side = std::min(content.getWidth(), iconSize);
    // Each side of the slot is capped by the content. For example, a 20-pixel icon in 100 x 14
    // content gets a 20 x 14 slot.
    const auto iconBounds =
        juce::Rectangle<float>(content.getX(), content.getY(), side, std::min(content.getHeight(), iconSize))
            .toNearestInt();
    uncheckedIcon->setBounds(iconBounds);
    checkedIcon->setBounds(iconBounds);

    // The gap shrinks before the text area would go negative.
    const auto gap = std::min(spacing, content.getWidth() - side);
    // The text is lowered by half of icon height minus font height. For example, icon 20 and font
    // 14 lower it by 3; a font taller than the icon gives a negative value and raises the text.
    const auto lowered = std::min(content.getHeight(), (iconSize - getCurrentFont().getHeight()) * 0.5f);
    textArea = juce::Rectangle<float>(content.getX() + side + gap, content.getY() + lowered,
                                      content.getWidth() - side - gap,
                                      std::max(content.getHeight() - lowered, 0.0f));
    repaint();
}

void Checkbox::paintButton(juce::Graphics& g, bool, bool)
{
    drawText(g, textArea);
}

void Checkbox::restyle()
{
    if (const auto* suite = LookAndFeel::of(*this))
        setColour(quorindal::Icon::iconColourId, suite->getSuiteColours().text);
    Button::restyle();
}

void Checkbox::buttonStateChanged()
{
    Button::buttonStateChanged();
    showIconForState();
}

void Checkbox::showIconForState()
{
    const auto on = getToggleState();
    uncheckedIcon->setVisible(!on);
    checkedIcon->setVisible(on);
}
} // namespace ardixPluginSuite
