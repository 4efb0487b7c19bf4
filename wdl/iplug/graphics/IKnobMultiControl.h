// IKnobMultiControl: a knob with a bitmap strip; the subclasses choose and draw its frames.
#pragma once

#include "IBitmap.h"
#include "IKnobControl.h"

class IKnobMultiControl : public IKnobControl
{
public:
    IKnobMultiControl(IPlugController* controller, const IRECT& rect, int paramIdx, const IBitmap& bitmap,
                      int direction = kVertical, double gearing = 1.0,
                      const IChannelBlend& blend = IChannelBlend());

protected:
    IBitmap bitmap;
};
