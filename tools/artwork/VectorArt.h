#pragma once

#include "ArtworkStyle.h"

namespace ardix::artwork
{
// The suite's icons and the maker's logo as SVG text, all in black: the editors replace black with
// their icon colour when they draw them.

/** A 24 x 24 gear with a hole, for the preferences button. */
juce::String makeCogSvg();
/** A 24 x 24 cross drawn with a black stroke of width 1.5, for closing a dialog. */
juce::String makeCrossSvg();
/** A 20 x 20 rounded square; the checked one is filled with the tick cut out of it. */
juce::String makeCheckboxSvg(bool checked);
/** The maker's logo: a round mark and the name in spaced capitals, about 5.4 times as wide as high. */
juce::String makeLogoSvg(const ArtworkStyle& style);

/** SVG path data (absolute M, L, Q, C, Z commands) of a JUCE path. */
juce::String toSvgPathData(const juce::Path& path);
} // namespace ardix::artwork
