#pragma once

#include "Button.h"

#include <memory>

namespace ardixPluginSuite
{
/** A button showing only an icon over its whole area, lit while the mouse is over it. */
class IconButton : public Button
{
public:
    void setIcon(std::unique_ptr<juce::Component> newIcon);
    juce::Component* getIcon() const { return icon.get(); }

    juce::Colour getBackgroundColour(const LookAndFeel& lf) const override;

    void resized() override;
    void buttonStateChanged() override;

protected:
    void restyle() override;

private:
    bool isMouseOverButton() const;

    std::unique_ptr<juce::Component> icon;
};
} // namespace ardixPluginSuite
