#pragma once

#include "LookAndFeel.h"

namespace ardixPluginSuite
{
/** A block of text laid out at the component's width. The subclasses choose font and colour from the
    suite look-and-feel; under another look-and-feel the text keeps what it had. */
class Text : public juce::Component
{
public:
    enum ColourIds
    {
        textColourId = 0
    };

    Text();

    void setText(const juce::String& newText);
    const juce::String& getText() const { return text; }
    void setJustification(juce::Justification newJustification);
    juce::Justification getJustification() const { return justification; }
    const juce::Font& getCurrentFont() const { return font; }

    virtual juce::Font getFont(const LookAndFeel& lookAndFeel) const = 0;
    virtual juce::Colour getTextColour(const LookAndFeel& lookAndFeel) const = 0;

    /** 0.77 of the laid-out height at `maxWidth` (of the font's height for empty text): the line box less
        the font's leading, which the drawing takes back by raising the text. */
    float getIdealHeight(float maxWidth) const;
    /** The width of the text in one line, rounded up. */
    float getUnwrappedWidth() const;

    void paint(juce::Graphics& g) override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    static constexpr float heightFactor = 0.77f;
    static constexpr float raiseFactor = 0.115f;

private:
    juce::AttributedString makeAttributedString() const;

    juce::String text;
    juce::Font font;
    juce::Justification justification{juce::Justification::centredLeft};
};

class TitleText : public Text
{
public:
    juce::Font getFont(const LookAndFeel& lf) const override { return lf.getSuiteFonts().title; }
    juce::Colour getTextColour(const LookAndFeel& lf) const override { return lf.getSuiteColours().text; }
};

class BodyText : public Text
{
public:
    juce::Font getFont(const LookAndFeel& lf) const override { return lf.getSuiteFonts().body; }
    juce::Colour getTextColour(const LookAndFeel& lf) const override { return lf.getSuiteColours().text; }
};

class CaptionText : public Text
{
public:
    juce::Font getFont(const LookAndFeel& lf) const override { return lf.getSuiteFonts().caption; }
    juce::Colour getTextColour(const LookAndFeel& lf) const override { return lf.getSuiteColours().text; }
};

/** Static text for screen readers: the component's title, or else the text it shows. */
class TextAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    explicit TextAccessibilityHandler(Text& text);
    juce::String getTitle() const override;

private:
    Text& textComponent;
};
} // namespace ardixPluginSuite
