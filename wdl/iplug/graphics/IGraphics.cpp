/*
 * Implements the editor core that IGraphics.h declares: an ordered control list addressed by
 * index, the routing of mouse and key events to the topmost hit control, and the drawing of dirty
 * controls into the off-screen LICE surface. mouseCapture and mouseOver hold indices into that
 * list, so anything that deletes controls also resets them, as RemoveAllControls does. Edits reach
 * the host inside gestures: a press opens one in OnMouseDown, its release closes it in OnMouseUp,
 * and menu choices use single gestures. PrepDraw must create drawBitmap before the primitives can
 * paint; until then they return without drawing. The window's timer calls IsDirty and then Draw.
 */
#include "IGraphics.h"

#include "BitmapCache.h"
#include "FontCache.h"
#include "IBitmapControl.h"
#include "IControl.h"
#include "IPlugController.h"
#include "ParamText.h"

#include "AAX_IViewContainer.h"
#include "lice.h"
#include "lice_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Holds a parameter index as decimal text for the AAX host; 32 characters fit any int.
constexpr int kMaxParamIdText = 32;
// Holds the current value's display text, which PromptUserInput compares with the menu items'
// texts.
constexpr int kMaxValueText = 64;

// Maps an IText quality code to the GDI CreateFont quality; any other code gives DEFAULT_QUALITY.
BYTE FontQuality(int quality)
{
    switch (quality)
    {
    case IText::kQualityNonAntiAliased:
        return NONANTIALIASED_QUALITY;
    case IText::kQualityAntiAliased:
        return ANTIALIASED_QUALITY;
    case IText::kQualityClearType:
        return CLEARTYPE_QUALITY;
    default:
        return DEFAULT_QUALITY;
    }
}
} // namespace

// No surfaces are made here; PrepDraw creates them. fps is later passed to gestures.Tick in
// IsDirty.
IGraphics::IGraphics(IPlugController* owner, int w, int h, int framesPerSecond)
    : width(w), height(h), fps(framesPerSecond), controller(owner), gestures(owner)
{
}

IGraphics::~IGraphics()
{
    // Gestures are closed before the controls go, so the host is left with none open once the
    // editor is gone.
    gestures.EndAll();
    DeleteControls();
    delete drawBitmap;
    delete spareBitmap;
}

// Walks from the last control down to the background, calling release on each, and then empties
// the list.
void IGraphics::DeleteControls()
{
    // Released rather than deleted: a host's context menu may still hold one as its target.
    for (int i = controls.GetSize() - 1; i >= 0; --i)
        controls.Get(i)->release();
    controls.Empty(false);
}

bool IGraphics::MeasureIText(IText* text, const char* str, IRECT* rect)
{
    // Measuring is DrawIText in measure mode, which resizes rect to the text's extent instead of
    // drawing.
    return DrawIText(text, str, rect, true);
}

void IGraphics::Resize(int w, int h)
{
    width = w;
    height = h;
    // Every control is dropped, so the caller must attach the layout again for the new size.
    RemoveAllControls();
    delete drawBitmap;
    delete spareBitmap;
    // Nulled first because PrepDraw deletes both pointers again before it allocates.
    drawBitmap = nullptr;
    spareBitmap = nullptr;
    PrepDraw();
}

bool IGraphics::WindowIsOpen()
{
    return GetWindow() != nullptr;
}

void IGraphics::PrepDraw()
{
    // Old surfaces are deleted first, so repeated calls do not keep earlier ones. drawBitmap is
    // width by height and is the target of every primitive.
    delete drawBitmap;
    delete spareBitmap;
    drawBitmap = new LICE_SysBitmap(width, height);
    spareBitmap = new LICE_MemBitmap();
}

IBitmap IGraphics::LoadIBitmap(int id, const char* name, int frames)
{
    // The cache is keyed by ResourceModule() and id; OSLoadBitmap runs only when no bitmap is
    // cached for that key.
    LICE_IBitmap* bitmap =
        BitmapCache::Instance().FindOrLoad(ResourceModule(), id, [&] { return OSLoadBitmap(id, name); });
    // A failed load still keeps the requested frame count, with no pixels and size 0.
    if (!bitmap)
        return IBitmap(nullptr, 0, 0, frames);
    return IBitmap(bitmap, bitmap->getWidth(), bitmap->getHeight(), frames);
}

IControl* IGraphics::AttachBackground(int id, const char* name)
{
    // Clobber blend at full weight overwrites the surface rather than mixing with it.
    const IBitmap bitmap = LoadIBitmap(id, name, 1);
    // One pixel above the window's top: the window's bottom row is not covered by it.
    IControl* background = new IBitmapControl(nullptr, IRECT(0, -1, bitmap.W, bitmap.H - 1), -1, bitmap,
                                              IChannelBlend(IChannelBlend::kBlendClobber, 1.0f));
    // Index 0 draws first and is tested last for hits. Inserting there moves every control already
    // attached up by one index. If it cannot be kept, the control is released and the caller gets
    // null.
    if (!controls.Insert(0, background))
    {
        background->release();
        return nullptr;
    }
    background->SetGraphics(this);
    return background;
}

void IGraphics::RemoveAllControls()
{
    // The controls go: nothing may stay open or pointed at for them.
    ReleaseMouseCapture();
    gestures.EndAll();
    // A stale index would point at a deleted control, or at whichever control is attached next in
    // its place.
    mouseOver = -1;
    DeleteControls();
}

int IGraphics::AttachControl(IControl* control)
{
    // A null control is not released; any other control belongs to IGraphics from here on, kept or
    // not.
    if (!control)
        return -1;
    if (!controls.Add(control))
    {
        control->release();
        return -1;
    }
    control->SetGraphics(this);
    return controls.GetSize() - 1;
}

// A plain value is clamped and normalised through the parameter first; without a controller or
// parameter it is dropped. pushToPlug is false, so the value is not sent back to the plug it came
// from. One control may receive the value both as its main parameter and through its first aux
// binding to that index.
void IGraphics::SetParameterFromPlug(int paramIdx, double value, bool normalized)
{
    if (!normalized)
    {
        const IParam* param = controller ? controller->GetParam(paramIdx) : nullptr;
        if (!param)
            return;
        value = param->ToNormalizedParam(param->Clamp(value));
    }
    for (int i = 0; i < controls.GetSize(); ++i)
    {
        IControl* control = controls.Get(i);
        if (control->ParamIdx() == paramIdx)
            control->SetValueFromPlug(value, false);
        for (int binding = 0; binding < control->NAuxParams(); ++binding)
        {
            if (control->GetAuxParamIdx(binding) == paramIdx)
            {
                control->SetAuxParamValueFromPlug(binding, value);
                break;
            }
        }
    }
}

// Passing false redraws the controls without pushing their values to the plug.
void IGraphics::SetAllControlsDirty()
{
    for (int i = 0; i < controls.GetSize(); ++i)
        controls.Get(i)->SetDirty(false);
}

void IGraphics::PromptUserInput(IControl* control, IParam* param, IRECT* rect)
{
    if (!control || !param || !rect)
        return;
    // Enums, and bools with display texts, get a menu; every other case gets a text entry filled
    // with the current value.
    const int type = param->GetType();
    if (type == IParam::kTypeEnum || (type == IParam::kTypeBool && param->GetNDisplayTexts() > 0))
    {
        char current[kMaxValueText];
        // The value is truncated so its text matches one item's text exactly, and that item is
        // ticked. For example, with texts Off, Low and High and a value of 2, High is checked.
        FormatParamValue(*param, std::trunc(param->GetValue()), true, current, sizeof current);
        IPopupMenu menu;
        for (int value = 0; value < param->GetNDisplayTexts(); ++value)
        {
            const char* text = param->GetDisplayTextForValue(value);
            // A missing text becomes an empty item, so item indices still equal the parameter's
            // integer values.
            IPopupMenuItem* item = menu.AddItem(text ? text : "");
            if (item && std::strcmp(item->GetText(), current) == 0)
                item->SetChecked(true);
        }
        if (IPopupMenu* chosen = CreateIPopupMenu(&menu, rect))
        {
            // The chosen index is the plain value, clamped into range before it is normalised.
            const double plain = param->Clamp(chosen->GetChosenItemIdx());
            // The choice is an edit like any other: it reaches the host, inside a gesture.
            gestures.BeginSingle(control->ParamIdx());
            control->SetValueFromPlug(param->ToNormalizedParam(plain), true);
            gestures.EndSingle();
        }
        return;
    }
    char current[kMaxValueText];
    FormatParamValue(*param, param->GetValue(), false, current, sizeof current);
    CreateTextEntry(control, &control->GetText(), rect, current, param);
}

void IGraphics::ShowContextMenu(int controlIdx, int paramIdx, int x, int y)
{
    IControl* control = controls.Get(controlIdx);
    if (!control)
        return;
    IPopupMenu menu;
    control->CreateContextMenu(menu, paramIdx, x);
    // A zero-size rectangle places the menu at the click point.
    IRECT at(x, y, x, y);
    IPopupMenu* chosen = CreateIPopupMenu(&menu, &at);
    // -1 tells the control that the menu was dismissed without a choice.
    control->OnContextMenuSelection(chosen ? chosen->GetChosenItemIdx() : -1);
}

bool IGraphics::IsDirty(IRECT* rect)
{
    // Each dirty control's rectangle is unioned into the caller's rect, so the rect passed in must
    // start as the area already to be redrawn.
    bool dirty = false;
    for (int i = 0; i < controls.GetSize(); ++i)
    {
        IControl* control = controls.Get(i);
        if (control->IsDirty())
        {
            *rect = rect->Union(control->GetRECT());
            dirty = true;
        }
    }
    // Runs on every call, dirty or not, so gestures.Tick advances once per timer tick.
    gestures.Tick(fps);
    return dirty;
}

bool IGraphics::Draw(IRECT* rect)
{
    // Kept so that DrawBitmap can clip to the area of this pass.
    drawRect = *rect;
    if (controls.GetSize() == 0)
    {
        // Still painted, so that the window's region is validated.
        DrawScreen(rect);
        return true;
    }
    for (int i = 0; i < controls.GetSize(); ++i)
    {
        IControl* control = controls.Get(i);
        const IRECT& area = control->GetRECT();
        if (!control->IsHidden() && rect->Overlaps(area))
            control->Draw(this);
        // Only a control whose visible part this pass covered is clean now; one that lay partly or
        // wholly outside it keeps its dirt for the next tick.
        const int left = std::max(area.L, 0);
        const int top = std::max(area.T, 0);
        const int right = std::min(area.R, width);
        const int bottom = std::min(area.B, height);
        const bool nothingVisible = right <= left || bottom <= top;
        if (nothingVisible || (rect->L <= left && rect->T <= top && rect->R >= right && rect->B >= bottom))
            control->SetClean();
    }
    return DrawScreen(rect);
}

int IGraphics::GetMouseControlIdx(int x, int y, bool forMouseOver)
{
    // Scans from the end, so the last control attached wins where controls overlap. A grayed
    // control is found only by mouse-over queries, and only when it allows mouse-over while
    // grayed.
    for (int i = controls.GetSize() - 1; i >= 0; --i)
    {
        IControl* control = controls.Get(i);
        if (control->IsHidden() || control->GetIgnoreMouse())
            continue;
        if (control->IsGrayed() && !(forMouseOver && control->GetMOWhenGrayed()))
            continue;
        if (control->IsHit(x, y))
            return i;
    }
    return -1;
}

void IGraphics::ReleaseMouseCapture()
{
    mouseCapture = -1;
    // With capture at -1, OnMouseDrag sends nothing until a new press sets a position.
    mouseX = mouseY = -1;
    ShowMouseCursor();
}

void IGraphics::OnMouseDown(int x, int y, IMouseMod* mod)
{
    // A second button while a press is held ends that press's gesture.
    gestures.EndMouse();
    ReleaseMouseCapture();
    const int controlIdx = GetMouseControlIdx(x, y);
    if (controlIdx < 0)
        return;
    mouseCapture = controlIdx;
    mouseX = x;
    mouseY = y;
    IControl* control = controls.Get(controlIdx);
    const int paramIdx = control->ParamIdx();
    // A copy, so the host's modifiers can be added without changing the caller's; a null mod gives
    // defaults.
    IMouseMod modifiers = mod ? *mod : IMouseMod();

    if (viewContainer && paramIdx >= 0)
    {
        uint32_t hostModifiers = 0;
        viewContainer->GetModifiers(&hostModifiers);
        if (hostModifiers & AAX_eModifiers_Option)
            modifiers.A = true;
        if (hostModifiers & AAX_eModifiers_Command)
            modifiers.C = true;
        if (hostModifiers & AAX_eModifiers_Shift)
            modifiers.S = true;
        if (hostModifiers & AAX_eModifiers_SecondaryButton)
            modifiers.R = true;
        char paramId[kMaxParamIdText];
        std::snprintf(paramId, sizeof paramId, "%i", paramIdx);
        if (viewContainer->HandleParameterMouseDown(paramId, hostModifiers) == AAX_SUCCESS)
        {
            // The host took the click: nothing of this press may reach the parameter.
            ReleaseMouseCapture();
            // Every control is marked dirty, so the whole editor is repainted after the host's
            // handling.
            SetAllControlsDirty();
            return;
        }
    }

    if (modifiers.R && paramIdx >= 0)
    {
        // Right clicks on a parameter open a menu and begin no gesture.
        ReleaseMouseCapture();
        // The controller may know which host's menu to show; otherwise the platform's.
        if (!controller || !controller->ShowContextMenu(controlIdx, paramIdx, x, y))
            ShowContextMenu(controlIdx, paramIdx, x, y);
        return;
    }
    // Controls without a parameter get the press but no gesture.
    if (paramIdx >= 0)
        gestures.BeginMouse(paramIdx);
    control->OnMouseDown(x, y, &modifiers);
}

void IGraphics::OnMouseUp(int x, int y, IMouseMod* mod)
{
    // The captured control gets the release even when the pointer has left it. Capture is cleared
    // before OnMouseUp runs. The caller's mod is passed on without the host's modifiers.
    const int controlIdx = mouseCapture >= 0 ? mouseCapture : GetMouseControlIdx(x, y);
    mouseCapture = mouseX = mouseY = -1;
    if (IControl* control = controls.Get(controlIdx))
        control->OnMouseUp(x, y, mod);
    // The gesture that the press began ends here, whatever lies under the pointer now.
    gestures.EndMouse();
}

void IGraphics::OnMouseDrag(int x, int y, IMouseMod* mod)
{
    IControl* control = controls.Get(mouseCapture);
    // Only the captured control gets drags, and a move to the same point is dropped.
    if (!control || (x == mouseX && y == mouseY))
        return;
    // Deltas are measured from the last reported point: from (10,20) to (13,18) gives dX 3 and dY
    // -2.
    const int dX = x - mouseX;
    const int dY = y - mouseY;
    mouseX = x;
    mouseY = y;
    control->OnMouseDrag(x, y, dX, dY, mod);
}

bool IGraphics::OnMouseDblClick(int x, int y, IMouseMod* mod)
{
    gestures.EndMouse();
    ReleaseMouseCapture();
    const int controlIdx = GetMouseControlIdx(x, y);
    IControl* control = controls.Get(controlIdx);
    if (!control)
        return false;
    // Returns true only when the double click is taken as a press; the caller can tell the two
    // cases apart by this.
    if (control->MouseDblAsSingleClick())
    {
        mouseCapture = controlIdx;
        mouseX = x;
        mouseY = y;
        // Taken as a press, so it edits inside a gesture that its release ends.
        if (control->ParamIdx() >= 0)
            gestures.BeginMouse(control->ParamIdx());
        control->OnMouseDown(x, y, mod);
        return true;
    }
    control->OnMouseDblClick(x, y, mod);
    return false;
}

void IGraphics::OnMouseWheel(int x, int y, IMouseMod* mod, int steps)
{
    if (steps == 0)
        return;
    // The captured control gets the wheel even when the pointer is elsewhere; WheelStep runs
    // before the control changes its value.
    const int controlIdx = mouseCapture >= 0 ? mouseCapture : GetMouseControlIdx(x, y);
    IControl* control = controls.Get(controlIdx);
    if (!control)
        return;
    if (control->ParamIdx() >= 0)
        gestures.WheelStep(control->ParamIdx());
    control->OnMouseWheel(x, y, mod, steps);
}

bool IGraphics::OnMouseOver(int x, int y, IMouseMod* mod)
{
    if (!handleMouseOver)
        return false;
    // Grayed controls count here when they allow mouse-over; the captured control gets every
    // mouse-over.
    const int controlIdx = mouseCapture >= 0 ? mouseCapture : GetMouseControlIdx(x, y, true);
    IControl* control = controls.Get(controlIdx);
    // Over empty space, true is still returned, mouseOver is kept and no OnMouseOut is sent.
    if (!control)
        return true;
    mouseX = x;
    mouseY = y;
    control->OnMouseOver(x, y, mod);
    // The new control receives OnMouseOver before the previous one receives OnMouseOut.
    if (mouseOver >= 0 && mouseOver != controlIdx)
    {
        if (IControl* previous = controls.Get(mouseOver))
            previous->OnMouseOut();
    }
    mouseOver = controlIdx;
    return true;
}

void IGraphics::OnMouseOut()
{
    // Sent to every control, not only the one in mouseOver.
    for (int i = 0; i < controls.GetSize(); ++i)
        controls.Get(i)->OnMouseOut();
    mouseOver = -1;
}

bool IGraphics::OnKeyDown(int x, int y, int key)
{
    const int controlIdx = mouseCapture >= 0 ? mouseCapture : GetMouseControlIdx(x, y);
    // The background (index 0) never takes keys.
    if (controlIdx > 0)
        return controls.Get(controlIdx)->OnKeyDown(x, y, key);
    return false;
}

bool IGraphics::DrawBitmap(IBitmap* bitmap, IRECT* dest, int srcX, int srcY, IChannelBlend* blend)
{
    if (!drawBitmap || !bitmap || !bitmap->bitmap || !dest)
        return true;
    // Clipping moves the source origin by as much as it trims. For example, dest (10,10,50,50) and
    // drawRect (20,0,100,100) give r (20,10,50,50) and a source x of srcX + 10. Nothing drawn
    // still returns true.
    const IRECT r = dest->Intersect(drawRect);
    if (r.W() <= 0 || r.H() <= 0)
        return true;
    LICE_Blit(drawBitmap, static_cast<LICE_IBitmap*>(bitmap->bitmap), r.L, r.T, srcX + r.L - dest->L,
              srcY + r.T - dest->T, r.W(), r.H(), IChannelBlend::BlitAlpha(blend),
              IChannelBlend::BlitMode(blend));
    return true;
}

bool IGraphics::DrawBitmap(IBitmap* bitmap, IRECT* dest, int frame, IChannelBlend* blend)
{
    if (!bitmap)
        return true;
    int srcX = 0;
    int srcY = 0;
    // Frames are counted from 1; frame 1 or less uses the strip's start. Frame f of N starts at
    // W·(f−1)/N, rounded: W 300, N 3 and frame 3 give srcX 200.
    if (bitmap->N >= 2 && frame >= 2)
    {
        if (bitmap->framesAreHorizontal)
            srcX = static_cast<int>(static_cast<double>(bitmap->W) * (frame - 1) / bitmap->N + 0.5);
        else
            srcY = static_cast<int>(static_cast<double>(bitmap->H) * (frame - 1) / bitmap->N + 0.5);
    }
    return DrawBitmap(bitmap, dest, srcX, srcY, blend);
}

bool IGraphics::FillCircle(const IColor* color, int cx, int cy, float radius, IChannelBlend* blend)
{
    if (!drawBitmap || !color)
        return true;
    // Unlike DrawBitmap, nothing here clips to drawRect.
    LICE_Circle(drawBitmap, static_cast<float>(cx), static_cast<float>(cy), radius, color->ToPixel(),
                IChannelBlend::BlitAlpha(blend), IChannelBlend::BlitMode(blend), false);
    return true;
}

bool IGraphics::DrawIText(IText* text, const char* str, IRECT* rect, bool measure)
{
    // An empty string returns true and leaves rect unchanged, even when measuring.
    if (!str || !str[0])
        return true;
    if (!text || !rect)
        return false;
    LICE_CachedFont* font = static_cast<LICE_CachedFont*>(text->cachedFont);
    // The font found is stored in the IText, so later calls skip the cache lookup.
    if (!font)
        font = CacheFont(text);
    if (!font)
        return false;

    UINT flags = 0;
    // The colour's alpha is used only when it is not fully opaque.
    if (text->color.A != 255)
        flags |= LICE_DT_USEFGALPHA;
    if (text->align == IText::kAlignCenter)
        flags |= DT_CENTER;
    else if (text->align == IText::kAlignFar)
        flags |= DT_RIGHT;
    const LICE_pixel color = text->color.ToPixel();

    if (!measure)
    {
        RECT area{rect->L, rect->T, rect->R, rect->B};
        font->DrawText(drawBitmap, str, -1, &area, flags, color);
        return true;
    }
    RECT extent{0, 0, 0, 0};
    // DT_CALCRECT with no bitmap only measures, giving the text's width in right and its height in
    // bottom.
    font->DrawText(nullptr, str, -1, &extent, flags | DT_CALCRECT, color);
    const int w = extent.right;
    const int h = extent.bottom;
    // Centred text keeps the box's middle: L 0, R 100 and width 40 give L 30 and R 70. Far text
    // keeps R, and near text keeps L.
    if (text->align == IText::kAlignCenter)
    {
        rect->L = rect->MidX() - w / 2;
        rect->R = rect->L + w;
    }
    else if (text->align == IText::kAlignFar)
        rect->L = rect->R - w;
    else
        rect->R = rect->L + w;
    rect->B = rect->T + h;
    return true;
}

LICE_CachedFont* IGraphics::CacheFont(IText* text)
{
    // The cache is keyed by the text style and scale; the lambda runs only when neither matches a
    // font already made.
    LICE_CachedFont* font = FontCache::Instance().FindOrMake(
        *text, scale,
        [&]() -> LICE_CachedFont*
        {
            // GDI takes escapement and orientation in tenths of a degree.
            const int orientation = text->orientation * 10;
            // The height is the size times the scale. Bold and italic are each set only by their
            // own style value.
            HFONT handle = CreateFontA(static_cast<int>(text->size * scale), 0, orientation, orientation,
                                       text->style == IText::kStyleBold ? FW_BOLD : FW_NORMAL,
                                       text->style == IText::kStyleItalic, FALSE, FALSE, ANSI_CHARSET,
                                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, FontQuality(text->quality),
                                       DEFAULT_PITCH, text->font);
            if (!handle)
                return nullptr;
            auto* made = new LICE_CachedFont;
            // The font owns the handle from here on, even when it cannot use it.
            if (!made->SetFromHFont(handle, LICE_FONT_FLAG_OWNS_HFONT | LICE_FONT_FLAG_FORCE_NATIVE))
            {
                delete made;
                return nullptr;
            }
            return made;
        });
    if (font)
        text->cachedFont = font;
    return font;
}
