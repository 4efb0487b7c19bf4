#pragma once

#include "DimmableComponent.h"

#include <memory>

namespace quorindal
{
/** A black SVG drawn in the icon colour, centred and at its own size. Takes no clicks and is hidden
    from screen readers. */
class Icon : public DimmableComponent
{
public:
    enum ColourIds
    {
        iconColourId = 0x0C000008,
        disabledIconColourId = 0x0C000009
    };

    /** Parses the SVG text once. Text that does not parse gives an icon that draws nothing. */
    Icon(const void* svgData, size_t svgSize);
    explicit Icon(const juce::String& svgText);

    bool isValid() const { return svg != nullptr; }
    /** The SVG's own "width" and "height" attributes (0 where missing). */
    juce::Point<float> getSvgSize() const;
    juce::Colour getIconColour() const;

    void paint(juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    static const juce::RectanglePlacement placement;

private:
    std::unique_ptr<juce::XmlElement> svg;
};
} // namespace quorindal
