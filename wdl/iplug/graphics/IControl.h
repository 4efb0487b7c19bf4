// IControl: a visible, clickable part of the editor. It covers a rectangle, may be bound to one
// parameter by index, holds that parameter's value normalised (0 .. 1), draws itself from it and turns
// mouse input into new values that it sends through the controller to the host. Values from the plug
// (automation, presets, meters) arrive through SetValueFromPlug. The editor (IGraphics) owns, draws and
// deletes its controls; all of it runs on the editor window's thread.
#pragma once

#include "HeapBuffer.h"
#include "IChannelBlend.h"
#include "IColor.h"
#include "IMouseMod.h"
#include "IRECT.h"
#include "IText.h"

#include "base/source/fobject.h"
#include "pluginterfaces/vst/ivstcontextmenu.h"

class IGraphics;
class IPlugController;
class IPopupMenu;
class ITextControl;

class IControl : public Steinberg::Vst::IContextMenuTarget, public Steinberg::FObject
{
public:
    static constexpr int kDefaultTextEntryLength = 7;
    static constexpr double kWheelStep = 0.01;
    static constexpr double kFineWheelStep = 0.001;
    static constexpr float kGrayedWeight = 0.25f;
    // The host's highlight colour codes 0 .. 3.
    static const IColor kHighlightColors[4];

    // controller may be null (the background); paramIdx -1 binds no parameter.
    IControl(IPlugController* controller, const IRECT& rect, int paramIdx = -1,
             const IChannelBlend& blend = IChannelBlend());
    ~IControl() override;

    // IContextMenuTarget: an item this control added to a host's context menu was chosen.
    Steinberg::tresult PLUGIN_API executeMenuItem(Steinberg::int32 tag) override;

    virtual void OnMouseDown(int x, int y, IMouseMod* mod);
    virtual void OnMouseUp(int x, int y, IMouseMod* mod) {}
    virtual void OnMouseDrag(int x, int y, int dX, int dY, IMouseMod* mod) {}
    virtual void OnMouseDblClick(int x, int y, IMouseMod* mod);
    virtual void OnMouseWheel(int x, int y, IMouseMod* mod, int steps);
    virtual bool OnKeyDown(int x, int y, int key) { return false; }
    virtual void CreateContextMenu(IPopupMenu& menu, int paramIdx, int x) {}
    virtual void OnMouseOver(int x, int y, IMouseMod* mod) {}
    virtual void OnMouseOut() {}
    virtual bool Draw(IGraphics* graphics) = 0;
    virtual void DrawHighlight(IGraphics* graphics);
    virtual void SetValueFromPlug(double value, bool pushToPlug);
    virtual void OnContextMenuSelection(int index) {}
    virtual void Hide(bool hide);
    virtual void GrayOut(bool gray);
    virtual bool IsHit(int x, int y);
    virtual void SetDirty(bool pushParamToPlug);
    virtual void SetClean();
    virtual bool IsDirty();
    virtual void SetAuxParamValueFromPlug(int binding, double value);
    virtual void SetHighlight(bool highlighted, int colorCode);

    // Opens the parameter's value menu or text entry, when prompting is enabled.
    void PromptUserInput();

    // Binds one more parameter whose values reach SetAuxParamValueFromPlug.
    void AddAuxParam(int paramIdx);
    int NAuxParams() const;
    int GetAuxParamIdx(int binding) const;
    double GetAuxParamValue(int binding) const;

    // Set by IGraphics when the control is attached.
    void SetGraphics(IGraphics* owner) { graphics = owner; }

    const IRECT& GetRECT() const { return rect; }
    int ParamIdx() const { return paramIdx; }
    double GetValue() const { return value; }
    double GetDefaultValue() const { return defaultValue; }
    IText& GetText() { return text; }
    void SetText(const IText& style) { text = style; }
    int GetTextEntryLength() const { return textEntryLength; }
    void SetTextEntryLength(int length) { textEntryLength = length; }
    const IChannelBlend& GetBlend() const { return blend; }
    const IColor& GetHighlightColor() const { return *highlightColor; }
    bool IsHighlighted() const { return highlighted; }
    bool IsHidden() const { return hidden; }
    bool IsGrayed() const { return grayed; }
    bool GetMOWhenGrayed() const { return mouseOverWhenGrayed; }
    void SetMOWhenGrayed(bool enable) { mouseOverWhenGrayed = enable; }
    bool GetIgnoreMouse() const { return ignoreMouse; }
    void SetIgnoreMouse(bool ignore) { ignoreMouse = ignore; }
    bool MouseDblAsSingleClick() const { return dblAsSingleClick; }
    void SetMouseDblAsSingleClick(bool single) { dblAsSingleClick = single; }
    void DisablePrompt(bool disable) { promptDisabled = disable; }
    void SetValueDisplayControl(ITextControl* control) { valueDisplay = control; }
    void SetNameDisplayControl(ITextControl* control) { nameDisplay = control; }

    OBJ_METHODS(IControl, FObject)
    DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::Vst::IContextMenuTarget)
    END_DEFINE_INTERFACES(FObject)
    REFCOUNT_METHODS(FObject)

protected:
    // The frame of a strip for a value: first + trunc(steps * value + 0.5), kept within lowest .. highest.
    static int ChooseFrame(double value, int first, int steps, int lowest, int highest);

    int textEntryLength = kDefaultTextEntryLength;
    IText text;
    IRECT rect;
    IRECT targetRect;
    int paramIdx;
    HeapBuffer auxParams;
    double value = 0.0;
    double defaultValue = -1.0; // below 0: not set yet
    double clampLow = 0.0;
    double clampHigh = 1.0;
    bool dirty = true;
    bool hidden = false;
    bool grayed = false;
    bool redraw = false;
    bool promptDisabled = true;
    bool dblAsSingleClick = false;
    bool mouseOverWhenGrayed = false;
    bool ignoreMouse = false;
    IChannelBlend blend;
    ITextControl* valueDisplay = nullptr;
    ITextControl* nameDisplay = nullptr;
    IPlugController* controller;
    const IColor* highlightColor = &kHighlightColors[0];
    bool highlighted = false;
    IGraphics* graphics = nullptr;
};
