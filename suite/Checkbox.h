#pragma once

#include "Button.h"
#include "Icon.h"

#include <memory>

namespace ardixPluginSuite
{
/** A check box: a box icon that shows the toggle state, and the text beside it. */
class Checkbox : public Button
{
public:
    Checkbox();

    /** The larger of the box icon's own width and height (20 for the suite's icons). */
    float getIconSize() const;
    juce::Rectangle<float> getCheckboxTextArea() const { return textArea; }
    const quorindal::Icon& getUncheckedIcon() const { return *uncheckedIcon; }
    const quorindal::Icon& getCheckedIcon() const { return *checkedIcon; }

    juce::Colour getTextColour(const LookAndFeel& lf) const override { return lf.getSuiteColours().text; }

    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void buttonStateChanged() override;

    static constexpr float spacing = 8.0f;

protected:
    void restyle() override;

private:
    void showIconForState();

    std::unique_ptr<quorindal::Icon> uncheckedIcon;
    std::unique_ptr<quorindal::Icon> checkedIcon;
    juce::Rectangle<float> textArea;
};
} // namespace ardixPluginSuite
