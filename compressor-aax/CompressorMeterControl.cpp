/*
 * Draws the frame of the strip that ChooseFrame picks from the value, between firstFrame and
 * lastFrame; with parameter index -1, only the controller sets that value.
 */
#include "CompressorMeterControl.h"

#include "IGraphics.h"

namespace corvaneaax
{
IMeterControl::IMeterControl(IPlugController* controller, const IRECT& rect, const IBitmap& strip, int first,
                             int last)
    : IBitmapControl(controller, rect, -1, strip), firstFrame(first), lastFrame(last)
{
}

int IMeterControl::FrameShown() const
{
    // A range of one frame or less has nothing between its ends, so frame 1 is shown.
    if (lastFrame - firstFrame <= 1)
        return 1;
    return ChooseFrame(value, firstFrame + 1, lastFrame - firstFrame - 1, firstFrame, lastFrame);
}

bool IMeterControl::Draw(IGraphics* g)
{
    g->DrawBitmap(&bitmap, &rect, FrameShown(), &blend);
    return true;
}
} // namespace corvaneaax
