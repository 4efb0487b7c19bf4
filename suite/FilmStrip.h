#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ardixPluginSuite
{
/** Equally sized frames in a grid on one image, numbered row by row. Frames are views into the
    image; nothing is copied. */
class FilmStrip
{
public:
    FilmStrip(const juce::Image& image, int columns, int rows);

    int getNumFrames() const;
    /** The frame, or a null image when `index` is out of range. Frame edges are rounded to the nearest
        pixel (halves to even), so strips whose size is no multiple of the frame count still cut cleanly. */
    juce::Image getFrame(int index) const;

private:
    juce::Image image;
    int columns;
    int rows;
};
} // namespace ardixPluginSuite
