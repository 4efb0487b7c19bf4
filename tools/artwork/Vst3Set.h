#pragma once

#include "ArtworkStyle.h"

namespace ardix::artwork
{
/** The VST3 editors' artwork, written into `folder`:
    suite/      the three knob strips, the icons and the logo (shared by both products),
    eq/         the EQ's background2x.png,
    compressor/ the compressor's background2x.png and its two toggle strips. */
bool writeVst3Set(const ArtworkStyle& style, const juce::File& folder, juce::String& error);

/** The product backgrounds at 1776 x 568: the 888 x 284 content area at scale 2. */
juce::Image renderEqBackground(const ArtworkStyle& style);
juce::Image renderCompressorBackground(const ArtworkStyle& style);
} // namespace ardix::artwork
