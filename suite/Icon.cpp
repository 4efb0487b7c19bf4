/*
 * Parses an SVG once and paints it recoloured. Pure black in the drawing becomes the icon colour
 * at full opacity, and the colour's own alpha is applied while drawing, at the drawing's natural
 * size and centred.
 */
#include "Icon.h"

namespace quorindal
{
const juce::RectanglePlacement Icon::placement{juce::RectanglePlacement::doNotResize |
                                               juce::RectanglePlacement::centred};

Icon::Icon(const void* svgData, size_t svgSize)
    : Icon(juce::String::createStringFromData(svgData, static_cast<int>(svgSize)))
{
}

Icon::Icon(const juce::String& svgText) : svg(juce::parseXML(svgText))
{
    // XML that parses but has a root other than svg is dropped, so isValid and paint treat it as
    // no icon.
    if (svg != nullptr && !svg->hasTagName("svg"))
        svg.reset();
    setInterceptsMouseClicks(false, false);
    setAccessible(false);
}

juce::Point<float> Icon::getSvgSize() const
{
    if (svg == nullptr)
        return {};
    return {static_cast<float>(svg->getDoubleAttribute("width")),
            static_cast<float>(svg->getDoubleAttribute("height"))};
}

juce::Colour Icon::getIconColour() const
{
    // Parent components are searched too, so a button can colour its icons by setting the colour
    // on itself.
    return findColour(isEnabled() ? iconColourId : disabledIconColourId, true);
}

void Icon::paint(juce::Graphics& g)
{
    if (svg == nullptr)
        return;
    auto drawable = juce::Drawable::createFromSVG(*svg);
    if (drawable == nullptr)
        return;
    const auto colour = getIconColour();
    drawable->replaceColour(juce::Colours::black, colour.withAlpha(1.0f));
    drawable->drawWithin(g, getLocalBounds().toFloat(), placement, colour.getFloatAlpha());
}

std::unique_ptr<juce::AccessibilityHandler> Icon::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::image);
}
} // namespace quorindal
