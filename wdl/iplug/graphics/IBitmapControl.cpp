/*
 * Draws the frame picked by the value, then the highlight mark.
 */
#include "IBitmapControl.h"

#include "IGraphics.h"

IBitmapControl::IBitmapControl(IPlugController* controller, const IRECT& rect, int paramIdx,
                               const IBitmap& strip, const IChannelBlend& blend)
    : IControl(controller, rect, paramIdx, blend), bitmap(strip)
{
}

bool IBitmapControl::Draw(IGraphics* g)
{
    // Under two frames always frame 1; value 0.5 on five frames gives 1 + trunc(2.5) = 3.
    const int frame = bitmap.N >= 2 ? ChooseFrame(value, 1, bitmap.N - 1, 1, bitmap.N) : 1;
    g->DrawBitmap(&bitmap, &rect, frame, &blend);
    DrawHighlight(g);
    return true;
}
