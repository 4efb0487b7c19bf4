/*
 * Works out a dialog's title and content rectangles from a fixed border, padding and title height,
 * and paints the panel. Painting clips to the rounded outline, fills the panel, lays the title
 * band across the full width, and then fills the border as an even-odd ring between the outer and
 * inset rounded rectangles. Without the suite look-and-feel nothing is painted.
 */
#include "Dialog.h"

#include "LookAndFeel.h"

namespace ardixPluginSuite
{
juce::Rectangle<float> Dialog::getTitleBounds() const
{
    const auto bounds = getLocalBounds().toFloat();
    const auto height =
        std::min(bounds.getHeight() - border.getTopAndBottom(), titleHeight) - padding.getTopAndBottom();
    return {bounds.getX() + border.getLeft() + padding.getLeft(),
            bounds.getY() + border.getTop() + padding.getTop(),
            bounds.getWidth() - border.getLeftAndRight() - padding.getLeftAndRight(), height};
}

juce::Rectangle<float> Dialog::getContentBounds() const
{
    const auto bounds = getLocalBounds().toFloat();
    const auto inner = bounds.getHeight() - border.getTopAndBottom();
    // For example, with height 300, inner is 298 and content is 246, so the content starts at 1 +
    // 52 + 16 = 69 and is 246 - 32 = 214 tall.
    const auto content = std::min(inner, inner - titleHeight);
    return {bounds.getX() + border.getLeft() + padding.getLeft(),
            bounds.getY() + border.getTop() + (inner - content) + padding.getTop(),
            bounds.getWidth() - border.getLeftAndRight() - padding.getLeftAndRight(),
            content - padding.getTopAndBottom()};
}

void Dialog::paint(juce::Graphics& g)
{
    const auto* suite = LookAndFeel::of(*this);
    if (suite == nullptr)
        return;
    const auto& scheme = suite->getSuiteColours();
    const auto bounds = getLocalBounds().toFloat();

    juce::Path outline;
    outline.addRoundedRectangle(bounds, cornerRadius);
    g.reduceClipRegion(outline);
    g.fillAll(scheme.dialogPanel);
    g.setColour(scheme.dialogTitleBand);
    g.fillRect(bounds.withHeight(std::min(bounds.getHeight(), titleHeight)));

    juce::Path ring;
    ring.addRoundedRectangle(bounds, cornerRadius);
    const auto inner = border.subtractedFrom(bounds);
    // The inner corner radius shrinks by half the summed border widths, to 8 - 1 = 7 for one-pixel
    // borders, so the ring keeps its width around the corners.
    ring.addRoundedRectangle(inner.getX(), inner.getY(), inner.getWidth(), inner.getHeight(),
                             cornerRadius - border.getLeftAndRight() * 0.5f,
                             cornerRadius - border.getTopAndBottom() * 0.5f);
    // Even-odd filling leaves the inner rectangle unpainted, so only the band between the two
    // outlines gets the border colour.
    ring.setUsingNonZeroWinding(false);
    g.setColour(scheme.dialogBorder);
    g.fillPath(ring);
}
} // namespace ardixPluginSuite
