#pragma once
// The AAX compressor editor's bitmaps and control positions (scale 1), shared by the editor and the
// artwork.

#include "BitmapLayout.h"

namespace CorvaneCompressorEditorLayout
{
using bitmaplayout::Knob;
using bitmaplayout::Strip;

constexpr int kWidth = 920;
constexpr int kHeight = 315;

constexpr Strip kBackground{102, 103, "background.png", "background2x.png", 920, 315, 1840, 630, 1};
constexpr Strip kNeedle{124, 125, "vu.png", "vu2x.png", 86, 2257, 171, 4514, 61};
constexpr Strip kMarker{126, 127, "marker.png", "marker2x.png", 86, 2257, 171, 4514, 61};
constexpr Strip kLargeKnob{120, 121, "knob_lrg.png", "knob_lrg2x.png", 51, 3111, 102, 6283, 61};
constexpr Strip kMediumKnob{122, 123, "knob_med.png", "knob_med2x.png", 46, 2806, 92, 5655, 61};
constexpr Strip kPushButton{112, 113, "btn_auto.png", "btn_auto2x.png", 32, 64, 64, 128, 2};
constexpr Strip kSwitch{114, 115, "btn_yel.png", "btn_yel2x.png", 41, 61, 80, 124, 2};

// Knobs in the order the editor makes them (the two switches come between Release and MakeUpGain,
// and between MakeUpGain and Blend).
constexpr Knob kInputGain{0, 51, 180, &kLargeKnob};
constexpr Knob kThreshold{1, 300, 68, &kLargeKnob};
constexpr Knob kRatio{2, 173, 68, &kLargeKnob};
constexpr Knob kAttack{3, 173, 180, &kLargeKnob};
constexpr Knob kRelease{4, 300, 180, &kLargeKnob};
constexpr Knob kAutoRelease{5, 244, 131, &kPushButton};
constexpr Knob kMakeUpGain{6, 793, 68, &kLargeKnob};
constexpr Knob kIoMetering{7, 440, 199, &kSwitch};
constexpr Knob kBlend{8, 796, 186, &kMediumKnob};
constexpr Knob kKnobs[] = {kInputGain, kThreshold, kRatio, kAttack, kRelease, kMakeUpGain, kBlend};

// The level needle and the threshold marker share a place; the marker shows frames 11 .. 51, which are
// the needle's frames of -50 .. -10 dB.
constexpr int kLevelX = 418;
constexpr int kLevelY = 92;
constexpr int kGainReductionX = 626;
constexpr int kGainReductionY = 138;
constexpr int kMarkerFirstFrame = 10;
constexpr int kMarkerLastFrame = 51;
constexpr bitmaplayout::Rect kVersion{53, 53, 100, 147};
constexpr int kVersionTextHeight = 12;
} // namespace CorvaneCompressorEditorLayout
