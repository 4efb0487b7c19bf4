// IArdixKnobControl: the suite's film-strip knob, one frame per value step of its strip. Knobs show no
// highlight mark.
#pragma once

#include "IKnobMultiControl.h"

class IArdixKnobControl : public IKnobMultiControl
{
public:
    using IKnobMultiControl::IKnobMultiControl;

    bool Draw(IGraphics* graphics) override;
    void DrawHighlight(IGraphics* graphics) override {}
};
