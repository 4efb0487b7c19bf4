#include "Hyperlink.h"

namespace ardixPluginSuite
{
Hyperlink::Hyperlink()
{
    // Sized to 0.77 of its line like all suite text, so its descenders reach below its box.
    setPaintingIsUnclipped(true);
}

void Hyperlink::setURL(const juce::URL& newUrl)
{
    url = newUrl;
}

juce::MouseCursor Hyperlink::getMouseCursor()
{
    return url.isEmpty() ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor;
}

void Hyperlink::clicked()
{
    if (!url.isEmpty())
        url.launchInDefaultBrowser();
}
} // namespace ardixPluginSuite
