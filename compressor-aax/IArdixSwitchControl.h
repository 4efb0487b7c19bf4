#pragma once
// IArdixSwitchControl: the compressor's two-position switches and buttons. A click moves one frame on
// (wrapping to the first) and sends the value to the host; Alt and a click restores the first value
// it received; a double click counts as one more click. It draws no highlight mark.

#include "ISwitchControl.h"

class IArdixSwitchControl : public ISwitchControl
{
public:
    IArdixSwitchControl(IPlugController* controller, const IRECT& rect, int paramIdx, const IBitmap& strip);

    void OnMouseDown(int x, int y, IMouseMod* mod) override;
    void OnMouseDblClick(int x, int y, IMouseMod* mod) override;
    void DrawHighlight(IGraphics* graphics) override {}
};
