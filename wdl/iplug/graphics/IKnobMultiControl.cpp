/*
 * Passes the dragging setup to IKnobControl and stores the strip in its own bitmap member for
 * subclasses.
 */
#include "IKnobMultiControl.h"

IKnobMultiControl::IKnobMultiControl(IPlugController* controller, const IRECT& rect, int paramIdx,
                                     const IBitmap& strip, int direction, double gearing,
                                     const IChannelBlend& blend)
    : IKnobControl(controller, rect, paramIdx, direction, gearing, blend), bitmap(strip)
{
}
