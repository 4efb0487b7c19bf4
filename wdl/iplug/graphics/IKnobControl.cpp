/*
 * Turns mouse drags into changes of the control's value, scaled by the control's size along the
 * drag direction and by its gearing.
 */
#include "IKnobControl.h"

IKnobControl::IKnobControl(IPlugController* controller, const IRECT& rect, int paramIdx, int dragDirection,
                           double dragGearing, const IChannelBlend& blend)
    : IControl(controller, rect, paramIdx, blend), direction(dragDirection), gearing(dragGearing)
{
}

void IKnobControl::OnMouseDrag(int x, int y, int dX, int dY, IMouseMod* mod)
{
    const double g = gearing * ((mod && mod->C) ? kFineGearing : 1.0);
    // Upwards is more: the vertical extent is negative.
    const double extent = direction == kVertical ? rect.T - rect.B : rect.R - rect.L;
    if (extent == 0.0 || !(g > 0.0))
        return;
    // With top 0, bottom 100 and gearing 1, dragging up 10 pixels (dY -10) adds -10 / -100 = 0.1;
    // with Ctrl held it adds 0.01.
    value += (direction == kVertical ? dY : dX) / extent / g;
    SetDirty(true);
}
