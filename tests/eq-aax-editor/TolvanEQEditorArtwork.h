#pragma once
// The EQ editor's pictures: the module's own, or stand-ins of the same sizes in a build that has none.

#include "StandInArtwork.h"
#include "TolvanEQEditorLayout.h"

HINSTANCE TolvanEQModule();

namespace eqaaxtest
{
inline void ProvideEditorArtwork()
{
    namespace layout = TolvanEQEditorLayout;
    standinartwork::ProvideFor(TolvanEQModule(), {&layout::kBackground, &layout::kVu, &layout::kLargeKnob,
                                                  &layout::kMediumKnob, &layout::kSmallKnob});
}
} // namespace eqaaxtest
