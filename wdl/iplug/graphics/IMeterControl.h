// IMeterControl: a bitmap strip driven by a meter value; clicks and the wheel do nothing.
#pragma once

#include "IBitmapControl.h"

class IMeterControl : public IBitmapControl
{
public:
    using IBitmapControl::IBitmapControl;

    void OnMouseDown(int x, int y, IMouseMod* mod) override {}
    void OnMouseWheel(int x, int y, IMouseMod* mod, int steps) override {}
};
