/*
 * A text component that lays out its string with JUCE's TextLayout at its own width, then sizes
 * and draws it with fixed factors that trim the line box and raise the text. Font and colour come
 * from the subclass's getFont and getTextColour under the suite look-and-feel, and are fetched
 * again on look-and-feel and parent changes. Measuring builds the same attributed string as
 * painting, so the sizes match what is drawn. Screen readers get the component's title or, failing
 * that, its text.
 */
#include "Text.h"

namespace ardixPluginSuite
{
namespace
{
float layoutHeight(const juce::AttributedString& string, float width)
{
    juce::TextLayout layout;
    layout.createLayout(string, width);
    return layout.getHeight();
}
} // namespace

Text::Text()
{
    // Clicks pass through to whatever lies underneath.
    setInterceptsMouseClicks(false, false);
    // The text is raised and its box is shorter than the laid-out lines, so ascenders and descenders may
    // reach past the component's edges.
    setPaintingIsUnclipped(true);
}

void Text::setText(const juce::String& newText)
{
    text = newText;
    repaint();
}

void Text::setJustification(juce::Justification newJustification)
{
    justification = newJustification;
    repaint();
}

juce::AttributedString Text::makeAttributedString() const
{
    juce::AttributedString string;
    string.setJustification(justification);
    // With no colour set, the attributed string's default colour is used.
    if (isColourSpecified(textColourId))
        string.append(text, font, findColour(textColourId));
    else
        string.append(text, font);
    return string;
}

float Text::getIdealHeight(float maxWidth) const
{
    // A 16-pixel font with empty text gives 16 × 0.77 = 12.32.
    if (text.isEmpty())
        return font.getHeight() * heightFactor;
    return layoutHeight(makeAttributedString(), maxWidth) * heightFactor;
}

float Text::getUnwrappedWidth() const
{
    auto string = makeAttributedString();
    // At a huge width, centred or right justification would push the line far to the right and
    // inflate the measured width.
    string.setJustification(juce::Justification::topLeft);
    juce::TextLayout layout;
    layout.createLayout(string, std::numeric_limits<float>::max());
    return std::ceil(layout.getWidth());
}

void Text::paint(juce::Graphics& g)
{
    juce::TextLayout layout;
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    layout.createLayout(makeAttributedString(), width);
    // A 20-pixel-high component draws its text 0.115 × 20 = 2.3 pixels higher.
    layout.draw(g, {0.0f, -raiseFactor * height, width, height});
}

void Text::lookAndFeelChanged()
{
    if (const auto* suite = LookAndFeel::of(*this))
    {
        setColour(textColourId, getTextColour(*suite));
        font = getFont(*suite);
        repaint();
    }
}

void Text::parentHierarchyChanged()
{
    // Joining a parent can change the look-and-feel the component inherits, so font and colour are
    // fetched again here.
    lookAndFeelChanged();
}

std::unique_ptr<juce::AccessibilityHandler> Text::createAccessibilityHandler()
{
    return std::make_unique<TextAccessibilityHandler>(*this);
}

TextAccessibilityHandler::TextAccessibilityHandler(Text& text)
    : juce::AccessibilityHandler(text, juce::AccessibilityRole::staticText), textComponent(text)
{
}

juce::String TextAccessibilityHandler::getTitle() const
{
    const auto title = textComponent.getTitle();
    return title.isNotEmpty() ? title : textComponent.getText();
}
} // namespace ardixPluginSuite
