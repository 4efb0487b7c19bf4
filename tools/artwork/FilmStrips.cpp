/*
 * Renders film strips, stacked in one column of a transparent ARGB image: knob strips with one
 * frame per pointer angle, and two-frame toggle strips. renderFrames hands each frame index and
 * its cell to a drawing callback that calls ArtworkStyle, and clips the shared Graphics to that
 * frame's rows first. frameRows is the one place frame boundaries are computed, so drawing follows
 * the same rounding as the header's cutter rule.
 */
#include "FilmStrips.h"

#include <cmath>
#include <functional>

namespace ardix::artwork
{
// Each frame's end is computed exactly as the next frame's start, so frames tile the rows with no
// gap or overlap and the last ends at height. Example: height 10, frames 4 gives pitch 2.5 and
// rows [0,2), [2,5), [5,8), [8,10), since 2.5 rounds down to 2 and 7.5 up to 8.
juce::Range<int> frameRows(int index, int height, int frames)
{
    const auto pitch = static_cast<double>(height) / frames;
    // std::nearbyint rounds halves to even, like the frame cutter.
    const auto first = static_cast<int>(std::nearbyint(index * pitch));
    const auto end = static_cast<int>(std::nearbyint((index + 1) * pitch));
    return {first, end};
}

namespace
{
/** `frames` frames in one column, each drawn clipped to the rows frameRows gives it. */
juce::Image renderFrames(int width, int height, int frames,
                         const std::function<void(juce::Graphics&, juce::Rectangle<float>, int)>& drawFrame)
{
    // Cleared to transparent, so whatever a frame leaves undrawn around its knob or button stays
    // see-through.
    juce::Image strip(juce::Image::ARGB, width, height, true);
    juce::Graphics g(strip);
    for (int k = 0; k < frames; ++k)
    {
        const auto rows = frameRows(k, height, frames);
        // Restoring the clip after each frame is needed: without it the reductions would
        // accumulate, and disjoint row ranges would clip every later frame to nothing.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(0, rows.getStart(), width, rows.getLength());
        const juce::Rectangle<float> cell(0.0f, static_cast<float>(rows.getStart()),
                                          static_cast<float>(width), static_cast<float>(rows.getLength()));
        drawFrame(g, cell, k);
    }
    return strip;
}
} // namespace

juce::Image renderKnobStrip(const ArtworkStyle& style, int width, int height, int frames, float firstDegrees,
                            float stepDegrees)
{
    return renderFrames(width, height, frames,
                        [&](juce::Graphics& g, juce::Rectangle<float> cell, int k)
                        { style.drawKnob(g, cell, firstDegrees + stepDegrees * static_cast<float>(k)); });
}

juce::Image renderToggleStrip(const ArtworkStyle& style, ToggleKind kind, int width, int height)
{
    return renderFrames(width, height, 2,
                        [&](juce::Graphics& g, juce::Rectangle<float> cell, int frame)
                        {
                            // Frame 0 is off and frame 1 is on, for either kind of toggle.
                            if (kind == ToggleKind::pushButton)
                                style.drawPushButton(g, cell, frame == 1);
                            else
                                style.drawSlideSwitch(g, cell, frame == 1);
                        });
}
} // namespace ardix::artwork
