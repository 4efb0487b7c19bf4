#pragma once

#include "KeyMapper.h"
#include "LookAndFeel.h"

namespace ardixPluginSuite
{
/** The suite's text button: a rounded, optionally bordered box with padded text. Subclasses choose
    font and colours from the suite look-and-feel and restyle as the mouse comes and goes; under
    another look-and-feel they keep what they had. Return and Space click it. */
class Button : public juce::TextButton
{
public:
    enum ColourIds
    {
        borderColourId = 0
    };

    Button();

    void setBorderWidth(float width);
    float getBorderWidth() const { return borderWidth; }
    void setCornerRadius(float radius);
    void setPadding(juce::BorderSize<float> newPadding);
    juce::BorderSize<float> getPadding() const { return padding; }
    void setTextJustification(juce::Justification newJustification);
    const juce::Font& getCurrentFont() const { return font; }

    virtual juce::Font getFont(const LookAndFeel& lookAndFeel) const;
    virtual juce::Colour getBackgroundColour(const LookAndFeel& lookAndFeel) const;
    virtual juce::Colour getBorderColour(const LookAndFeel& lookAndFeel) const;
    virtual juce::Colour getTextColour(const LookAndFeel& lookAndFeel) const;

    /** The width that shows the text in one line with border and padding, rounded up. */
    float getIdealWidth() const;
    /** The height of the text laid out at `width` (times 0.77) with border and padding, rounded up. */
    float getIdealHeight(float width = std::numeric_limits<float>::max()) const;
    /** Where the text is drawn: inside border and padding, raised like all suite text. Never negative. */
    juce::Rectangle<float> getTextArea() const;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    void buttonStateChanged() override;

protected:
    /** Under the suite look-and-feel: takes the colours and font for the current state. */
    virtual void restyle();
    /** The mouse is over the button or a child of it, or drags it. */
    bool isHovered() const;
    void drawText(juce::Graphics& g, juce::Rectangle<float> area) const;
    juce::AttributedString makeAttributedString(juce::Justification justification) const;

private:
    float borderWidth = 0.0f;
    float cornerRadius = 4.0f;
    juce::BorderSize<float> padding;
    juce::Justification textJustification{juce::Justification::centred};
    juce::Font font;
    quorindal::ButtonKeyMapper<Button> keyMapper{*this};
};

class PrimaryButton : public Button
{
public:
    juce::Colour getBackgroundColour(const LookAndFeel& lf) const override;
    juce::Colour getTextColour(const LookAndFeel& lf) const override;
};

class SecondaryButton : public Button
{
public:
    juce::Colour getBackgroundColour(const LookAndFeel& lf) const override;
    juce::Colour getBorderColour(const LookAndFeel& lf) const override;
    juce::Colour getTextColour(const LookAndFeel& lf) const override;
};
} // namespace ardixPluginSuite
