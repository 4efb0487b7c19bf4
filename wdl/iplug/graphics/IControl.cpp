/*
 * Base behaviour of editor controls. Input from the plug arrives through SetValueFromPlug and
 * SetAuxParamValueFromPlug, while mouse and wheel input change value directly; both end in
 * SetDirty, which clamps the value and, when asked, sends it to the controller and refreshes the
 * attached value and name displays. dirty and redraw decide painting, and SetClean keeps a redrawn
 * control dirty one pass longer.
 */
#include "IControl.h"

#include "IGraphics.h"
#include "IPlugController.h"
#include "ITextControl.h"
#include "ParamText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Aux bindings are packed in a heap buffer; their count is the used size divided by this struct's
// size.
struct AuxParam
{
    double value;
    int32_t paramIdx;
};

constexpr int kDisplayTextLength = 32;
} // namespace

const IColor IControl::kHighlightColors[4] = {IColor(255, 255, 0, 0), IColor(255, 0, 0, 255),
                                              IColor(255, 0, 255, 0), IColor(255, 255, 255, 0)};

IControl::IControl(IPlugController* owner, const IRECT& area, int param, const IChannelBlend& channelBlend)
    : rect(area), targetRect(area), paramIdx(param), blend(channelBlend), controller(owner)
{
}

IControl::~IControl() = default;

Steinberg::tresult PLUGIN_API IControl::executeMenuItem(Steinberg::int32 tag)
{
    OnContextMenuSelection(tag);
    return Steinberg::kResultOk;
}

int IControl::ChooseFrame(double position, int first, int steps, int lowest, int highest)
{
    // Rounds half up for non-negative products: value 0.3 with 10 steps from frame 1 gives 1 +
    // trunc(3.5) = 4, and the result is then held to lowest .. highest.
    const double frame = first + std::trunc(steps * position + 0.5);
    if (!(frame >= lowest)) // NaN too
        return lowest;
    if (frame > highest)
        return highest;
    return static_cast<int>(frame);
}

void IControl::OnMouseDown(int x, int y, IMouseMod* mod)
{
    // A negative defaultValue means no value has arrived yet, so Alt resets only after the first
    // one.
    if (mod && mod->A && defaultValue >= 0.0)
    {
        value = defaultValue;
        // The rest of this drag must not move the value away from the default again.
        if (graphics)
            graphics->ReleaseMouseCapture();
        SetDirty(true);
        return;
    }
    // A right click prompts for a value like a double click.
    if (mod && mod->R)
        PromptUserInput();
}

void IControl::OnMouseDblClick(int x, int y, IMouseMod* mod)
{
    PromptUserInput();
}

void IControl::OnMouseWheel(int x, int y, IMouseMod* mod, int steps)
{
    // SetDirty clamps the sum and sends it to the plug.
    value += steps * ((mod && mod->C) ? kFineWheelStep : kWheelStep);
    SetDirty(true);
}

void IControl::DrawHighlight(IGraphics* g)
{
    // A 2-pixel circle 5 pixels in from the bottom-right corner.
    if (highlighted && g)
        g->FillCircle(highlightColor, rect.R - 5, rect.B - 5, 2.0f, &blend);
}

void IControl::SetValueFromPlug(double newValue, bool pushToPlug)
{
    // A host that sends NaN must not leave the control without a frame to show.
    if (std::isnan(newValue))
        newValue = 0.0;
    if (defaultValue < 0.0)
    {
        // The first value is also the default. One that differs from what the control shows (a meter's
        // first reading after the window's first paint) must still be painted.
        defaultValue = newValue;
        if (newValue != value)
        {
            value = newValue;
            // Flags are set directly, so this first value is neither clamped nor sent back.
            dirty = redraw = true;
        }
        return;
    }
    if (newValue != value)
    {
        value = newValue;
        SetDirty(pushToPlug);
        redraw = true;
    }
}

void IControl::Hide(bool hide)
{
    hidden = hide;
    redraw = true;
    SetDirty(false);
}

void IControl::GrayOut(bool gray)
{
    grayed = gray;
    blend.weight = gray ? kGrayedWeight : 1.0f;
    SetDirty(false);
}

bool IControl::IsHit(int x, int y)
{
    // Hits test targetRect, which starts equal to rect.
    return targetRect.Contains(x, y);
}

void IControl::SetDirty(bool pushParamToPlug)
{
    value = std::clamp(value, clampLow, clampHigh);
    dirty = true;
    if (!pushParamToPlug || paramIdx < 0 || !controller)
        return;
    controller->SetParameterFromGUI(paramIdx, value);
    const IParam* param = controller->GetParam(paramIdx);
    if (!param)
        return;
    if (valueDisplay)
    {
        char number[kDisplayTextLength + 1];
        // The text shows the parameter's value as stored after SetParameterFromGUI, then at most
        // 32 characters of its host label.
        FormatParamValue(*param, param->GetValue(), true, number, sizeof number);
        char shown[2 * kDisplayTextLength + 2];
        std::snprintf(shown, sizeof shown, "%s %.*s", number, kDisplayTextLength, param->GetLabelForHost());
        valueDisplay->SetTextFromPlug(shown);
    }
    if (nameDisplay)
    {
        char name[kDisplayTextLength + 1];
        std::snprintf(name, sizeof name, "%s", param->GetName());
        nameDisplay->SetTextFromPlug(name);
    }
}

void IControl::SetClean()
{
    // A control set to redraw stays dirty one more pass: after SetValueFromPlug the first SetClean
    // leaves it dirty and the second clears it.
    dirty = redraw;
    redraw = false;
}

bool IControl::IsDirty()
{
    return dirty;
}

void IControl::AddAuxParam(int auxParamIdx)
{
    const int count = NAuxParams();
    // On failure the binding is not added; each new one starts at value 0 and takes the next
    // index.
    if (!auxParams.Resize((count + 1) * static_cast<int>(sizeof(AuxParam)), false))
        return;
    static_cast<AuxParam*>(auxParams.Get())[count] = AuxParam{0.0, auxParamIdx};
}

int IControl::NAuxParams() const
{
    return auxParams.GetSize() / static_cast<int>(sizeof(AuxParam));
}

int IControl::GetAuxParamIdx(int binding) const
{
    if (binding < 0 || binding >= NAuxParams())
        return -1;
    return static_cast<const AuxParam*>(auxParams.Get())[binding].paramIdx;
}

double IControl::GetAuxParamValue(int binding) const
{
    if (binding < 0 || binding >= NAuxParams())
        return 0.0;
    return static_cast<const AuxParam*>(auxParams.Get())[binding].value;
}

void IControl::SetAuxParamValueFromPlug(int binding, double newValue)
{
    if (binding < 0 || binding >= NAuxParams())
        return;
    if (std::isnan(newValue))
        newValue = 0.0;
    AuxParam& aux = static_cast<AuxParam*>(auxParams.Get())[binding];
    if (aux.value != newValue)
    {
        aux.value = newValue;
        // SetDirty clamps only the main value; the aux value stays as given.
        SetDirty(false);
        redraw = true;
    }
}

void IControl::SetHighlight(bool on, int colorCode)
{
    // An unknown code keeps the current colour but still switches the mark.
    if (colorCode >= 0 && colorCode < 4)
        highlightColor = &kHighlightColors[colorCode];
    highlighted = on;
    SetDirty(false);
}

void IControl::PromptUserInput()
{
    if (paramIdx < 0 || promptDisabled || !graphics || !controller)
        return;
    IParam* param = controller->GetParam(paramIdx);
    if (!param)
        return;
    if (param->GetNDisplayTexts() > 0)
        graphics->PromptUserInput(this, param, &rect);
    else
    {
        const int x = rect.MidX();
        const int y = rect.MidY();
        // Without display texts the entry is a 30 by 16 box centred on the control.
        IRECT entry(x - 15, y - 8, x + 15, y + 8);
        graphics->PromptUserInput(this, param, &entry);
    }
    redraw = true;
}
