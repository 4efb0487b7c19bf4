#include "IArdixSwitchControl.h"

namespace
{
constexpr double kWrapAbove = 1.001;
}

IArdixSwitchControl::IArdixSwitchControl(IPlugController* controller, const IRECT& rect, int paramIdx,
                                         const IBitmap& strip)
    : ISwitchControl(controller, rect, paramIdx, strip)
{
    // The editor then takes the second press of a double click as a press, inside an edit gesture of
    // its own, instead of an edit the host never saw begin.
    SetMouseDblAsSingleClick(true);
}

void IArdixSwitchControl::OnMouseDown(int x, int y, IMouseMod* mod)
{
    if (mod && mod->A && defaultValue >= 0.0)
    {
        // Back to the default, as any control does.
        IControl::OnMouseDown(x, y, mod);
        return;
    }
    value += bitmap.N > 1 ? 1.0 / (bitmap.N - 1) : 1.0;
    if (value > kWrapAbove)
        value = 0.0;
    SetDirty(true);
}

void IArdixSwitchControl::OnMouseDblClick(int x, int y, IMouseMod* mod)
{
    OnMouseDown(x, y, mod);
}
