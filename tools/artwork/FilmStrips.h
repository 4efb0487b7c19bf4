#pragma once

#include "ArtworkStyle.h"

namespace ardix::artwork
{
/** A knob film strip: `frames` frames in one column of a width x height image, frame k pointing at
    firstDegrees + k * stepDegrees. Each frame is drawn centred in exactly the rows that a frame
    cutter rounding k * height / frames to nearest (halves to even) will take. */
juce::Image renderKnobStrip(const ArtworkStyle& style, int width, int height, int frames, float firstDegrees,
                            float stepDegrees);

enum class ToggleKind
{
    pushButton,
    slideSwitch
};

/** A two-frame strip in one column: off, then on. */
juce::Image renderToggleStrip(const ArtworkStyle& style, ToggleKind kind, int width, int height);

/** The rows [first, end) of frame `index` when `height` rows hold `frames` frames. */
juce::Range<int> frameRows(int index, int height, int frames);
} // namespace ardix::artwork
