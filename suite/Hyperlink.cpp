#include "Hyperlink.h"

namespace ardixPluginSuite
{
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
