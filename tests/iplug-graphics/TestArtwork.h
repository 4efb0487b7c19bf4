// The artwork MakeTestArtwork draws, as the test editor and the AAX editor fixture embed it: the
// resource ids their CMake resource lists give the files, and the loading of the strips.
#pragma once

#include "IBitmap.h"
#include "IGraphics.h"

namespace testartwork
{
constexpr int kBackgroundId = 102;
constexpr int kLargeKnobId = 116;
constexpr int kMediumKnobId = 118;
constexpr int kSmallKnobId = 120;
constexpr int kMeterId = 122;
constexpr int kFrames = 61;

struct Strips
{
    IBitmap largeKnob;
    IBitmap mediumKnob;
    IBitmap smallKnob;
    IBitmap needle;
};

// Attaches the background and loads the knob and needle strips.
inline Strips AttachArtwork(IGraphics* g)
{
    g->AttachBackground(kBackgroundId, "background.png");
    return {g->LoadIBitmap(kLargeKnobId, "knob_lrg.png", kFrames),
            g->LoadIBitmap(kMediumKnobId, "knob_med.png", kFrames),
            g->LoadIBitmap(kSmallKnobId, "knob_sml.png", kFrames),
            g->LoadIBitmap(kMeterId, "vu.png", kFrames)};
}
} // namespace testartwork
