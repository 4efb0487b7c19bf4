// The host edit gestures an editor holds open: one for the mouse (from a press to its release), one for
// the wheel (until a second of redraw ticks passes without a step) and one for a single edit (a typed
// value, a menu choice). A parameter's beginEdit goes to the host when the first of them takes it and
// its endEdit when the last lets it go, so every beginEdit meets exactly one endEdit for the same
// parameter, whatever the order of presses, wheel steps and closing windows.
#pragma once

class IPlugController;

class EditGestures
{
public:
    explicit EditGestures(IPlugController* controller) : controller(controller) {}
    EditGestures(const EditGestures&) = delete;
    EditGestures& operator=(const EditGestures&) = delete;

    // A press on a control bound to paramIdx; a press still open is ended first.
    void BeginMouse(int paramIdx);
    void EndMouse();

    // A wheel step on paramIdx: opens the wheel gesture, moves it from another parameter, or restarts
    // its timeout.
    void WheelStep(int paramIdx);
    // One redraw tick: the wheel gesture ends on the tick after timeoutTicks ticks without a step.
    void Tick(int timeoutTicks);

    void BeginSingle(int paramIdx);
    void EndSingle();

    // Ends everything still open (the window is closing).
    void EndAll();

private:
    void Take(int& slot, int paramIdx);
    void Let(int& slot);
    bool Held(int paramIdx) const;

    IPlugController* controller;
    int mouseParam = -1;
    int wheelParam = -1;
    int singleParam = -1;
    int wheelTicks = 0;
};
