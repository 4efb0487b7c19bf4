#pragma once

#include "FilmStrip.h"

#include <juce_graphics/juce_graphics.h>

// The suite's shared assets: the two Plus Jakarta Sans faces and the three knob strips. Each is made
// on first use (on the message thread, long after the library has loaded and JUCE is initialised),
// then shared read-only by every editor of every instance in the process.
namespace ardixPluginSuite::assets
{
const juce::Font& getRegularFont();
const juce::Font& getSemiBoldFont();

enum class KnobStrip
{
    small,  // 71 x 4392
    medium, // 92 x 5655
    large   // 102 x 6283
};
inline constexpr int knobFrames = 61;

const FilmStrip& getKnobStrip(KnobStrip size);

/** Decodes an embedded PNG; a null image when the data does not decode. */
juce::Image decodeImage(const void* data, int size);

/** An embedded PNG decoded on its first use and shared from then on (by its data's address). */
juce::Image getSharedImage(const void* data, int size);

/** The text of an embedded SVG. */
juce::String svgText(const char* data, int size);

/** The embedded icons and logo as SVG text. */
juce::String getCogSvg();
juce::String getCrossSvg();
juce::String getCheckboxCheckedSvg();
juce::String getCheckboxUncheckedSvg();
juce::String getLogoSvg();
} // namespace ardixPluginSuite::assets
