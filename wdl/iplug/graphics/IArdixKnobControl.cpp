/*
 * Draws frame 1 at value 0 up to frame N at value 1, without the highlight.
 */
#include "IArdixKnobControl.h"

#include "IGraphics.h"

bool IArdixKnobControl::Draw(IGraphics* g)
{
    const int frame = ChooseFrame(value, 1, bitmap.N - 1, 1, bitmap.N);
    g->DrawBitmap(&bitmap, &rect, frame, &blend);
    return true;
}
