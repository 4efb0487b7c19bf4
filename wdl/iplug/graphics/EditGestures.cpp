/*
 * Each of the three slots holds a parameter or -1; Take and Let open and close one and ask Held
 * about all three, so beginEdit goes out only when no slot held the parameter and endEdit only
 * when none still does.
 */
#include "EditGestures.h"

#include "IPlugController.h"

bool EditGestures::Held(int paramIdx) const
{
    return mouseParam == paramIdx || wheelParam == paramIdx || singleParam == paramIdx;
}

void EditGestures::Take(int& slot, int paramIdx)
{
    Let(slot);
    if (paramIdx < 0)
        return;
    const bool alreadyOpen = Held(paramIdx);
    slot = paramIdx;
    if (!alreadyOpen && controller)
        controller->beginEdit(static_cast<Steinberg::Vst::ParamID>(paramIdx));
}

void EditGestures::Let(int& slot)
{
    const int paramIdx = slot;
    if (paramIdx < 0)
        return;
    // Cleared before asking Held, so this slot no longer counts.
    slot = -1;
    if (!Held(paramIdx) && controller)
        controller->endEdit(static_cast<Steinberg::Vst::ParamID>(paramIdx));
}

void EditGestures::BeginMouse(int paramIdx)
{
    Take(mouseParam, paramIdx);
}

void EditGestures::EndMouse()
{
    Let(mouseParam);
}

void EditGestures::WheelStep(int paramIdx)
{
    if (paramIdx < 0)
        return;
    if (wheelParam != paramIdx)
        Take(wheelParam, paramIdx);
    wheelTicks = 1;
}

void EditGestures::Tick(int timeoutTicks)
{
    if (wheelTicks <= 0)
        return;
    // The step sets 1, so with timeoutTicks 30 the 30th tick after it reaches 31 and ends the
    // gesture.
    if (++wheelTicks > timeoutTicks)
    {
        wheelTicks = 0;
        Let(wheelParam);
    }
}

void EditGestures::BeginSingle(int paramIdx)
{
    Take(singleParam, paramIdx);
}

void EditGestures::EndSingle()
{
    Let(singleParam);
}

void EditGestures::EndAll()
{
    wheelTicks = 0;
    Let(mouseParam);
    Let(wheelParam);
    Let(singleParam);
}
