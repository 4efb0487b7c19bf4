/*
 * Cuts frames from a grid image. The frame index gives a column and a row, and their pixel edges
 * are rounded from fractional frame sizes and then clipped to the image bounds.
 */
#include "FilmStrip.h"

#include <cmath>

namespace ardixPluginSuite
{
FilmStrip::FilmStrip(const juce::Image& imageToUse, int numColumns, int numRows)
    : image(imageToUse), columns(numColumns), rows(numRows)
{
}

int FilmStrip::getNumFrames() const
{
    // A zero or negative grid count gives no frames, so getFrame rejects every index.
    return columns > 0 && rows > 0 ? columns * rows : 0;
}

juce::Image FilmStrip::getFrame(int index) const
{
    if (index < 0 || index >= getNumFrames() || !image.isValid())
        return {};

    const auto frameWidth = static_cast<float>(image.getWidth()) / static_cast<float>(columns);
    const auto frameHeight = static_cast<float>(image.getHeight()) / static_cast<float>(rows);
    // nearbyint rounds halves to even.
    const auto round = [](float v) { return static_cast<int>(std::nearbyint(v)); };
    // For example, 90 pixels in 4 columns gives a width of round(22.5) = 22, and frames start at
    // 0, 22, 45 and round(67.5) = 68.
    const juce::Rectangle<int> area(round(static_cast<float>(index % columns) * frameWidth),
                                    round(static_cast<float>(index / columns) * frameHeight),
                                    round(frameWidth), round(frameHeight));
    return image.getClippedImage(area.getIntersection(image.getBounds()));
}
} // namespace ardixPluginSuite
