#pragma once
// The compressor editor's pictures: the module's own, or stand-ins of the same sizes in a build that
// has none.

#include "CorvaneCompressorEditorLayout.h"
#include "StandInArtwork.h"

HINSTANCE CorvaneCompressorModule();

namespace compaaxtest
{
inline void ProvideEditorArtwork()
{
    namespace layout = CorvaneCompressorEditorLayout;
    standinartwork::ProvideFor(CorvaneCompressorModule(),
                               {&layout::kBackground, &layout::kNeedle, &layout::kMarker, &layout::kLargeKnob,
                                &layout::kMediumKnob, &layout::kPushButton, &layout::kSwitch});
}
} // namespace compaaxtest
