/*
 * Implements the suite's text button. restyle takes the background, border and text colours and
 * the font from the suite look-and-feel through virtual getters that subclasses override. It runs
 * on look-and-feel, parent and button-state changes, so hover shades follow the mouse. Painting
 * fills a rounded clip, strokes the border inside it, and then draws the text outside that clip.
 * The ideal sizes and the text area come from the same border, padding and cached font.
 */
#include "Button.h"

namespace ardixPluginSuite
{
Button::Button() = default;

void Button::setBorderWidth(float width)
{
    borderWidth = width;
    repaint();
}

void Button::setCornerRadius(float radius)
{
    cornerRadius = radius;
    repaint();
}

void Button::setPadding(juce::BorderSize<float> newPadding)
{
    padding = newPadding;
    repaint();
}

void Button::setTextJustification(juce::Justification newJustification)
{
    textJustification = newJustification;
    repaint();
}

juce::Font Button::getFont(const LookAndFeel& lf) const
{
    return lf.getSuiteFonts().body;
}

juce::Colour Button::getBackgroundColour(const LookAndFeel&) const
{
    return juce::Colours::transparentBlack;
}

juce::Colour Button::getBorderColour(const LookAndFeel&) const
{
    return juce::Colours::transparentBlack;
}

juce::Colour Button::getTextColour(const LookAndFeel&) const
{
    return juce::Colours::white;
}

bool Button::isHovered() const
{
    // Any state other than normal counts, whether over or down. So does the mouse over a child, or
    // a mouse button held on the button or on a child.
    return getState() != buttonNormal || isMouseOver(true) || isMouseButtonDown(true);
}

juce::AttributedString Button::makeAttributedString(juce::Justification justification) const
{
    juce::AttributedString string;
    string.setJustification(justification);
    // The colour that restyle set is used when there is one; otherwise the string's default colour
    // applies.
    if (isColourSpecified(textColourOffId))
        string.append(getButtonText(), font, findColour(textColourOffId));
    else
        string.append(getButtonText(), font);
    return string;
}

float Button::getIdealWidth() const
{
    juce::TextLayout layout;
    layout.createLayout(makeAttributedString(juce::Justification::topLeft),
                        std::numeric_limits<float>::max());
    // The layout width is unbounded, so the text stays on one line. For example, border 1, text
    // 57.3 and padding 8 + 8 give ceil(75.3) = 76.
    return std::ceil(2.0f * borderWidth + layout.getWidth() + padding.getLeft() + padding.getRight());
}

float Button::getIdealHeight(float width) const
{
    juce::TextLayout layout;
    layout.createLayout(makeAttributedString(juce::Justification::topLeft), width);
    // Only 0.77 of the laid-out height counts. For example, a layout height of 20, border 0 and
    // padding 6 + 6 give ceil(15.4 + 12) = 28.
    return std::ceil(2.0f * borderWidth + layout.getHeight() * 0.77f + padding.getTop() +
                     padding.getBottom());
}

juce::Rectangle<float> Button::getTextArea() const
{
    const auto inner = [this](int size)
    { return std::max(static_cast<float>(size) - 2.0f * borderWidth, 0.0f); };
    const auto width = std::max(inner(getWidth()) - padding.getLeftAndRight(), 0.0f);
    const auto height = std::max(inner(getHeight()) - padding.getTopAndBottom(), 0.0f);
    // The top is raised by 0.115 of the available height. For example, height 30 lifts the text
    // 3.45 pixels, so it can start above the padding edge.
    return {borderWidth + padding.getLeft(), borderWidth + padding.getTop() - 0.115f * height, width, height};
}

void Button::drawText(juce::Graphics& g, juce::Rectangle<float> area) const
{
    juce::TextLayout layout;
    layout.createLayout(makeAttributedString(textJustification), area.getWidth());
    layout.draw(g, area);
}

void Button::paintButton(juce::Graphics& g, bool, bool)
{
    const auto bounds = getLocalBounds().toFloat();
    juce::Path outline;
    outline.addRoundedRectangle(bounds, cornerRadius);
    {
        juce::Graphics::ScopedSaveState clip(g);
        g.reduceClipRegion(outline);
        g.setColour(findColour(buttonColourId));
        g.fillAll();
        if (borderWidth > 0.0f)
        {
            // Half the stroke lies outside the clip, so the visible border is borderWidth wide.
            g.setColour(findColour(borderColourId));
            g.strokePath(outline, juce::PathStrokeType(2.0f * borderWidth));
        }
    }
    // Outside the rounded clip: a button without padding (a link) has descenders below its box.
    drawText(g, getTextArea());
}

void Button::restyle()
{
    if (const auto* suite = LookAndFeel::of(*this))
    {
        setColour(buttonColourId, getBackgroundColour(*suite));
        setColour(borderColourId, getBorderColour(*suite));
        setColour(textColourOffId, getTextColour(*suite));
        // The font is kept in a member because makeAttributedString, and through it the size
        // queries and drawing, read it on every call.
        font = getFont(*suite);
    }
}

void Button::lookAndFeelChanged()
{
    restyle();
    juce::TextButton::lookAndFeelChanged();
}

void Button::parentHierarchyChanged()
{
    // A button only reaches the suite look-and-feel once it has parents, so it restyles again when
    // it is added to a hierarchy.
    restyle();
    juce::TextButton::parentHierarchyChanged();
}

void Button::buttonStateChanged()
{
    // Hover and press change isHovered, so the colours are taken again before repainting.
    restyle();
    repaint();
}

juce::Colour PrimaryButton::getBackgroundColour(const LookAndFeel& lf) const
{
    // Which shade applies is decided only when restyle runs, and that happens on every button
    // state change.
    return isHovered() ? lf.getSuiteColours().primaryButtonHover
                       : lf.getSuiteColours().primaryButtonBackground;
}

juce::Colour PrimaryButton::getTextColour(const LookAndFeel& lf) const
{
    return lf.getSuiteColours().primaryButtonText;
}

juce::Colour SecondaryButton::getBackgroundColour(const LookAndFeel& lf) const
{
    return isHovered() ? lf.getSuiteColours().secondaryButtonHover
                       : lf.getSuiteColours().secondaryButtonBackground;
}

juce::Colour SecondaryButton::getBorderColour(const LookAndFeel& lf) const
{
    return lf.getSuiteColours().secondaryButtonBorder;
}

juce::Colour SecondaryButton::getTextColour(const LookAndFeel& lf) const
{
    return lf.getSuiteColours().secondaryButtonText;
}
} // namespace ardixPluginSuite
