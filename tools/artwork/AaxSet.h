#pragma once

#include "ArtworkStyle.h"

namespace ardix::artwork
{
/** The AAX editors' artwork, written into `folder` at scale 1 and 2 (files named as the products'
    layout headers name their resources):
    suite/      the knob strips and the VU needle strip (shared by both products),
    eq/         the EQ's background,
    compressor/ the compressor's background, threshold marker, push button and switch strips. */
bool writeAaxSet(const ArtworkStyle& style, const juce::File& folder, juce::String& error);

/** The product backgrounds at 920 x 315 times `scale`. */
juce::Image renderAaxEqBackground(const ArtworkStyle& style, int scale);
juce::Image renderAaxCompressorBackground(const ArtworkStyle& style, int scale);
} // namespace ardix::artwork
