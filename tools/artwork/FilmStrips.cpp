#include "FilmStrips.h"

#include <cmath>

namespace ardix::artwork
{
juce::Range<int> frameRows(int index, int height, int frames)
{
    const auto pitch = static_cast<double>(height) / frames;
    // std::nearbyint rounds halves to even, like the frame cutter.
    const auto first = static_cast<int>(std::nearbyint(index * pitch));
    const auto end = static_cast<int>(std::nearbyint((index + 1) * pitch));
    return {first, end};
}

juce::Image renderKnobStrip(const ArtworkStyle& style, int width, int height, int frames, float firstDegrees,
                            float stepDegrees)
{
    juce::Image strip(juce::Image::ARGB, width, height, true);
    juce::Graphics g(strip);
    for (int k = 0; k < frames; ++k)
    {
        const auto rows = frameRows(k, height, frames);
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(0, rows.getStart(), width, rows.getLength());
        const juce::Rectangle<float> cell(0.0f, static_cast<float>(rows.getStart()),
                                          static_cast<float>(width), static_cast<float>(rows.getLength()));
        style.drawKnob(g, cell, firstDegrees + stepDegrees * static_cast<float>(k));
    }
    return strip;
}

juce::Image renderToggleStrip(const ArtworkStyle& style, ToggleKind kind, int width, int height)
{
    juce::Image strip(juce::Image::ARGB, width, height, true);
    juce::Graphics g(strip);
    for (int frame = 0; frame < 2; ++frame)
    {
        const auto rows = frameRows(frame, height, 2);
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(0, rows.getStart(), width, rows.getLength());
        const juce::Rectangle<float> cell(0.0f, static_cast<float>(rows.getStart()),
                                          static_cast<float>(width), static_cast<float>(rows.getLength()));
        if (kind == ToggleKind::pushButton)
            style.drawPushButton(g, cell, frame == 1);
        else
            style.drawSlideSwitch(g, cell, frame == 1);
    }
    return strip;
}
} // namespace ardix::artwork
