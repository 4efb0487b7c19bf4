// IClampedKnobControl: a knob that uses only the frames first + 1 .. last of its strip, so that it
// sweeps a shorter arc than a full knob.
#pragma once

#include "IArdixKnobControl.h"

class IClampedKnobControl : public IArdixKnobControl
{
public:
    IClampedKnobControl(IPlugController* controller, const IRECT& rect, int paramIdx, const IBitmap& bitmap,
                        int firstFrame, int lastFrame, int direction = kVertical, double gearing = 1.0,
                        const IChannelBlend& blend = IChannelBlend());

    bool Draw(IGraphics* graphics) override;

private:
    int firstFrame;
    int lastFrame;
};
