/*
 * Connects the framework's edit controller to a single IGraphics editor. Parameter values flow
 * from the plug-in to the editor's controls through the forwarding methods, each of which does
 * nothing while no editor is attached. createView gives the host IGraphicsView objects, which stay
 * in views until editorDestroyed drops them, and windowOwner records which of them holds the
 * editor's window. A control's context menu is shown by the platform outside VST3, and by the VST3
 * host through IComponentHandler3 otherwise.
 */
#include "IGraphicsController.h"

#include "IControl.h"
#include "IGraphics.h"
#include "IGraphicsView.h"
#include "IPopupMenu.h"

#include "AAX_IViewContainer.h"

#include "pluginterfaces/vst/ivstcontextmenu.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Longest menu text copied into a host menu entry; index 127 is left for the terminator of the
// 128-unit name.
constexpr int kMaxMenuText = 127;
}

IGraphicsController::IGraphicsController(const FUID& processorClassId, int nParams, int32_t uniqueId,
                                         const char* effect, const char* product, const char* mfr,
                                         const char* cat)
    : IPlugController(processorClassId, nParams, uniqueId, effect, product, mfr, cat)
{
}

IGraphicsController::~IGraphicsController()
{
    // The controller owns the editor, so it is deleted here together with any window it still has.
    delete graphics;
    graphics = nullptr;
}

void IGraphicsController::AttachGraphics(IGraphics* g)
{
    if (!g || g == graphics)
        return;
    for (int i = 0; i < NParams(); ++i)
    {
        const IParam* param = GetParam(i);
        // Each value is clamped into the parameter's range and then normalized, so the editor's
        // controls start at the plug-in's current settings.
        g->SetParameterFromPlug(i, param->ToNormalizedParam(param->Clamp(param->GetValue())), true);
    }
    g->PrepDraw();
    // One editor at a time: an earlier one goes with its window, not leaked.
    if (graphics)
    {
        graphics->CloseWindow();
        delete graphics;
        // The old editor's window is gone, so no view can own a window any more.
        windowOwner = nullptr;
    }
    graphics = g;
}

IControl* IGraphicsController::GetEditorControl(int index) const
{
    return graphics ? graphics->GetControl(index) : nullptr;
}

void IGraphicsController::SetControlDefaults(IGraphics* g) const
{
    for (int i = 0; i < NParams(); ++i)
        g->SetParameterFromPlug(i, GetParam(i)->GetDefault(), false);
}

void IGraphicsController::RedrawParamControls()
{
    if (!graphics)
        return;
    for (int i = 0; i < NParams(); ++i)
        graphics->SetParameterFromPlug(i, GetParam(i)->GetValue(), false);
}

void IGraphicsController::SetAllControlsDirty()
{
    if (graphics)
        graphics->SetAllControlsDirty();
}

void IGraphicsController::SetParameterFromPlug(int32_t paramIdx, double value, bool normalized)
{
    if (graphics)
        graphics->SetParameterFromPlug(paramIdx, value, normalized);
}

IPlugView* PLUGIN_API IGraphicsController::createView(FIDString name)
{
    // Only the name "editor" gets a view, and only while an editor is attached; any other request
    // yields null.
    if (!name || std::strcmp(name, kEditorViewName) != 0 || !graphics)
        return nullptr;
    auto* view = new IGraphicsView(this);
    views.push_back(view);
    return view;
}

void IGraphicsController::editorDestroyed(EditorView* view)
{
    // Erase-remove drops every occurrence of the view; an unknown view leaves the list unchanged.
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
    if (windowOwner == view)
        windowOwner = nullptr;
}

void IGraphicsController::SetViewContainer(void* container)
{
    // Without an editor there is nothing to offer the host's clicks to.
    if (graphics)
        graphics->SetViewContainer(static_cast<AAX_IViewContainer*>(container));
}

void IGraphicsController::SetControlHighlight(int paramIdx, bool highlighted, int colour)
{
    if (!graphics)
        return;
    for (int i = 0; i < graphics->NControls(); ++i)
    {
        IControl* control = graphics->GetControl(i);
        if (control->ParamIdx() == paramIdx)
            control->SetHighlight(highlighted, colour);
    }
}

bool IGraphicsController::ShowContextMenu(int controlIdx, int paramIdx, int x, int y)
{
    IControl* control = graphics ? graphics->GetControl(controlIdx) : nullptr;
    // Without an editor or control the click still counts as handled, so no other menu opens.
    if (!control)
        return true;
    if (GetPluginFormat() != kFormatVst3)
    {
        // The AAX builds: the platform's popup menu.
        graphics->ShowContextMenu(controlIdx, paramIdx, x, y);
        return true;
    }
    IPopupMenu menu;
    // The control fills the menu and then offers it to the host.
    control->CreateContextMenu(menu, paramIdx, x);
    ShowHostContextMenu(control, menu, paramIdx, x, y);
    return true;
}

void IGraphicsController::ShowHostContextMenu(IControl* control, IPopupMenu& menu, int paramIdx, int x, int y)
{
    // Both a component handler and at least one open view are needed, since the host menu is made
    // for a view.
    if (!componentHandler || views.empty())
        return;
    FUnknownPtr<IComponentHandler3> handler(componentHandler);
    if (!handler)
        return;
    const ParamID paramId = static_cast<ParamID>(paramIdx);
    // The first view in the list stands for the editor, and the parameter id is the index as
    // given.
    IContextMenu* hostMenu = handler->createContextMenu(views.front(), &paramId);
    if (!hostMenu)
        return;
    for (int i = 0; i < menu.GetNItems(); ++i)
    {
        const IPopupMenuItem* item = menu.GetItem(i);
        IContextMenuItem entry{};
        const char* text = item->GetText();
        int length = 0;
        // Each byte is widened to char16 as it is, so bytes above 0x7F become the code points of
        // the same value; longer texts are cut at 127 units.
        for (; text && text[length] && length < kMaxMenuText; ++length)
            entry.name[length] = static_cast<char16>(static_cast<unsigned char>(text[length]));
        entry.name[length] = 0;
        // The tag is the item's index in the menu, which maps a host selection back to item i.
        entry.tag = i;
        entry.flags = item->GetEnabled() ? 0 : IContextMenuItem::kIsDisabled;
        hostMenu->addItem(entry, control);
    }
    hostMenu->popup(static_cast<UCoord>(x), static_cast<UCoord>(y));
    // The controller keeps no reference to the host menu, so it is released as soon as popup
    // returns.
    hostMenu->release();
}
