#include "AAX_WrapperGUI.h"

#include "AAXView_Interface.h"
#include "AAXWrapper_Parameters.h"

#include "AAX_IViewContainer.h"

#include "pluginterfaces/base/smartpointer.h"

#include <utility>

using namespace Steinberg;
using namespace Steinberg::Vst;

AAX_WrapperGUI::~AAX_WrapperGUI()
{
    // A host that never withdrew its container still gets its window back. Closing it may run out of
    // memory; the view is given back all the same, and nothing leaves a destructor.
    try
    {
        DeleteViewContainer();
    }
    catch (...)
    {
    }
    if (controller)
        controller->release();
    controller = nullptr;
}

AAXWrapper_Parameters* AAX_WrapperGUI::Parameters() const
{
    return dynamic_cast<AAXWrapper_Parameters*>(GetEffectParameters());
}

void AAX_WrapperGUI::CreateViewContents()
{
    AAXWrapper_Parameters* parameters = Parameters();
    if (!parameters || controller)
        return;
    controller = parameters->GetController();
    if (controller)
        controller->addRef();
}

void AAX_WrapperGUI::CreateViewContainer()
{
    AAX_IViewContainer* container = GetViewContainer();
    void* nativeWindow = container ? container->GetPtr() : nullptr;
    if (plugView || !controller)
        return;
    plugView = controller->createView(ViewType::kEditor);
    if (!plugView)
        return;
    try
    {
        plugView->setFrame(this);
        plugView->attached(nativeWindow, kPlatformTypeHWND);
    }
    catch (...)
    {
        // A view that could not be attached is given up unopened.
        plugView->setFrame(nullptr);
        plugView->release();
        plugView = nullptr;
        throw;
    }
    if (auto* view = dynamic_cast<AAXView_Interface*>(controller))
        view->SetViewContainer(container);
}

void AAX_WrapperGUI::DeleteViewContainer()
{
    if (!plugView)
        return;
    // Released on the way out, also when removing the view throws.
    const IPtr<IPlugView> view = owned(std::exchange(plugView, nullptr));
    view->setFrame(nullptr);
    view->removed();
}

AAX_Result AAX_WrapperGUI::SetViewContainer(AAX_IViewContainer* viewContainer)
try
{
    return AAX_CEffectGUI::SetViewContainer(viewContainer);
}
catch (...)
{
    return AAX_RESULT_UNEXPECTED_EXCEPTION;
}

AAX_Result AAX_WrapperGUI::GetViewSize(AAX_Point* size) const
{
    if (!plugView || !size)
        return AAX_SUCCESS;
    ViewRect rect;
    if (plugView->getSize(&rect) != kResultOk)
        return AAX_SUCCESS;
    size->vert = static_cast<float>(rect.bottom - rect.top);
    size->horz = static_cast<float>(rect.right - rect.left);
    return AAX_SUCCESS;
}

AAX_Result AAX_WrapperGUI::ParameterUpdated(AAX_CParamID identifier)
{
    AAXWrapper_Parameters* parameters = Parameters();
    ParamID vstId = 0;
    if (!parameters || !controller || !identifier || !parameters->AaxToVstId(identifier, vstId))
        return AAX_SUCCESS;
    // The host's echo of an edit the editor holds: the controller has that value already.
    if (parameters->IsBeingEdited(identifier))
        return AAX_SUCCESS;
    double value = 0.0;
    if (parameters->GetParameterNormalizedValue(identifier, &value) == AAX_SUCCESS)
        controller->setParamNormalized(vstId, value);
    return AAX_SUCCESS;
}

AAX_Result AAX_WrapperGUI::SetControlHighlightInfo(AAX_CParamID identifier, bool highlighted, int32_t colour)
{
    auto* view = dynamic_cast<AAXView_Interface*>(controller);
    AAXWrapper_Parameters* parameters = Parameters();
    ParamID vstId = 0;
    if (!view || !parameters || !identifier || !parameters->AaxToVstId(identifier, vstId))
        return AAX_ERROR_INVALID_PARAMETER_ID;
    view->SetControlHighlight(static_cast<int>(vstId), highlighted, static_cast<int>(colour));
    return AAX_SUCCESS;
}

tresult PLUGIN_API AAX_WrapperGUI::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (!view || !newSize)
        return kResultFalse;
    if (AAX_IViewContainer* container = GetViewContainer())
    {
        AAX_Point size;
        size.vert = static_cast<float>(newSize->bottom - newSize->top);
        size.horz = static_cast<float>(newSize->right - newSize->left);
        container->SetViewSize(size);
    }
    // As the host sees it, the view keeps its size until the host itself resizes the window.
    return kResultFalse;
}

tresult PLUGIN_API AAX_WrapperGUI::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPlugFrame::iid))
    {
        *obj = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}
