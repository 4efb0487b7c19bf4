#pragma once
// The AAX EQ editor's bitmaps and control positions (scale 1), shared by the editor and the artwork.

#include "BitmapLayout.h"

namespace TolvanEQEditorLayout
{
using bitmaplayout::Knob;
using bitmaplayout::Strip;

constexpr int kWidth = 920;
constexpr int kHeight = 315;

constexpr Strip kBackground{102, 103, "background.png", "background2x.png", 920, 315, 1840, 630, 1};
constexpr Strip kVu{122, 123, "vu.png", "vu2x.png", 86, 2257, 171, 4514, 61};
constexpr Strip kLargeKnob{116, 117, "knob_lrg.png", "knob_lrg2x.png", 51, 3111, 102, 6283, 61};
constexpr Strip kMediumKnob{118, 119, "knob_med.png", "knob_med2x.png", 46, 2806, 92, 5655, 61};
constexpr Strip kSmallKnob{120, 121, "knob_sml.png", "knob_sml2x.png", 36, 2196, 71, 4392, 61};

// In the order the editor makes them; the high-pass and low-pass knobs sweep a shorter arc.
constexpr Knob kKnobs[] = {
    {0, 52, 177, &kMediumKnob, 16, 43},   // HiPassFreq
    {1, 175, 213, &kMediumKnob},          // LowShelfFreq
    {2, 173, 56, &kLargeKnob},            // LowShelfGain
    {3, 302, 213, &kMediumKnob},          // LowMidFreq
    {5, 308, 146, &kSmallKnob},           // LowMidQ
    {4, 300, 56, &kLargeKnob},            // LowMidGain
    {6, 426, 213, &kMediumKnob},          // HiMidFreq
    {8, 432, 146, &kSmallKnob},           // HiMidQ
    {7, 424, 56, &kLargeKnob},            // HiMidGain
    {9, 552, 213, &kMediumKnob},          // HiShelfFreq
    {10, 550, 56, &kLargeKnob},           // HiShelfGain
    {11, 668, 177, &kMediumKnob, 18, 46}, // LowPassFreq
    {12, 811, 207, &kLargeKnob},          // Gain
};
constexpr int kMeterX = 750;
constexpr int kMeterY = 87;
// The emblem at the panel's top left, whose text strip shows the version after a click.
constexpr bitmaplayout::Rect kVersion{53, 53, 100, 147};
constexpr int kVersionTextHeight = 12;
} // namespace TolvanEQEditorLayout
