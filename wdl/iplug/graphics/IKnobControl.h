// IKnobControl: a control dragged to change its value, vertically (direction 0) or horizontally. With
// gearing 1 a drag over the control's full height (or width) sweeps the whole range; Ctrl makes it ten
// times finer.
#pragma once

#include "IControl.h"

class IKnobControl : public IControl
{
public:
    static constexpr int kVertical = 0;
    static constexpr int kHorizontal = 1;
    static constexpr double kFineGearing = 10.0;

    IKnobControl(IPlugController* controller, const IRECT& rect, int paramIdx, int direction = kVertical,
                 double gearing = 1.0, const IChannelBlend& blend = IChannelBlend());

    void OnMouseDrag(int x, int y, int dX, int dY, IMouseMod* mod) override;

protected:
    int direction;
    double gearing;
};
