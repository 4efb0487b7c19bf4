#pragma once

#include "Button.h"

namespace ardixPluginSuite
{
/** Underlined text that opens its address in the default browser; with no address it is inert. */
class Hyperlink : public Button
{
public:
    Hyperlink();
    void setURL(const juce::URL& newUrl);
    const juce::URL& getURL() const { return url; }

    juce::Font getFont(const LookAndFeel& lf) const override { return lf.getSuiteFonts().hyperlink; }
    juce::MouseCursor getMouseCursor() override;

protected:
    void clicked() override;

private:
    juce::URL url;
};
} // namespace ardixPluginSuite
