// IMouseMod: the buttons and modifier keys of a mouse event: left, right, Shift, Ctrl, Alt.
#pragma once

struct IMouseMod
{
    bool L = false;
    bool R = false;
    bool S = false;
    bool C = false;
    bool A = false;

    IMouseMod() = default;
    IMouseMod(bool left, bool right = false, bool shift = false, bool ctrl = false, bool alt = false)
        : L(left), R(right), S(shift), C(ctrl), A(alt)
    {
    }
};
