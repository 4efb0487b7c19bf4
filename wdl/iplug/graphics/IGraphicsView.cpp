#include "IGraphicsView.h"

#include "IGraphics.h"
#include "IGraphicsController.h"

#include "pluginterfaces/gui/iplugview.h"

#include <cstring>

using namespace Steinberg;

namespace
{
bool IsHwnd(FIDString type)
{
    return type && std::strcmp(type, kPlatformTypeHWND) == 0;
}
} // namespace

IGraphicsView::IGraphicsView(IGraphicsController* controller) : EditorView(controller) {}

IGraphicsController* IGraphicsView::GraphicsController() const
{
    return static_cast<IGraphicsController*>(getController());
}

tresult PLUGIN_API IGraphicsView::isPlatformTypeSupported(FIDString type)
{
    return GraphicsController()->GetGUI() && IsHwnd(type) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IGraphicsView::attached(void* parent, FIDString type)
{
    IGraphicsController* owner = GraphicsController();
    IGraphics* graphics = owner->GetGUI();
    if (!graphics)
        return kResultFalse;
    if (IsHwnd(type))
    {
        // A window that cannot be made leaves the host an empty frame; the view still counts as attached.
        if (graphics->OpenWindow(parent))
            owner->SetWindowOwner(this);
    }
    EditorView::attached(parent, type);
    owner->OnGUIOpen();
    return kResultOk;
}

tresult PLUGIN_API IGraphicsView::removed()
{
    IGraphicsController* owner = GraphicsController();
    if (IGraphics* graphics = owner->GetGUI())
    {
        owner->OnGUIClose();
        // Another view may have taken the window since; it is that view's to close.
        if (owner->OwnsWindow(this))
        {
            graphics->CloseWindow();
            // The host's container goes with the window it belonged to.
            graphics->SetViewContainer(nullptr);
            owner->SetWindowOwner(nullptr);
        }
    }
    return EditorView::removed();
}

tresult PLUGIN_API IGraphicsView::getSize(ViewRect* size)
{
    IGraphics* graphics = GraphicsController()->GetGUI();
    if (!graphics || !size)
        return kResultFalse;
    const double scale = graphics->GetScale();
    *size = ViewRect(0, 0, static_cast<int32>(graphics->Width() / scale),
                     static_cast<int32>(graphics->Height() / scale));
    return kResultOk;
}
