#include "IClampedKnobControl.h"

#include "IGraphics.h"

IClampedKnobControl::IClampedKnobControl(IPlugController* controller, const IRECT& rect, int paramIdx,
                                         const IBitmap& bitmap, int first, int last, int direction,
                                         double gearing, const IChannelBlend& blend)
    : IArdixKnobControl(controller, rect, paramIdx, bitmap, direction, gearing, blend), firstFrame(first),
      lastFrame(last)
{
}

bool IClampedKnobControl::Draw(IGraphics* g)
{
    // Compared as signed numbers: a value below 0 shows the first frame, not the last.
    const int frame = ChooseFrame(value, firstFrame + 1, lastFrame - firstFrame - 1, firstFrame, lastFrame);
    g->DrawBitmap(&bitmap, &rect, frame, &blend);
    return true;
}
