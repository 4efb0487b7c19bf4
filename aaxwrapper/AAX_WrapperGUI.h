#pragma once
// AAX_WrapperGUI: the AAX GUI object of one plug-in instance. It opens the hosted controller's "editor"
// view in the window the AAX host provides, keeps the controller in step with the host's parameter
// values (except those the editor is editing), passes the host's control highlighting on, and lets
// the view ask the host for a new size. It holds one reference to the controller for its whole life.

#include "AAX_CEffectGUI.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

class AAXWrapper_Parameters;

class AAX_WrapperGUI : public AAX_CEffectGUI, public Steinberg::IPlugFrame
{
public:
    AAX_WrapperGUI() = default;
    ~AAX_WrapperGUI() override;

    // AAX_IEffectGUI
    // The base's, except that a view that runs out of memory while it opens or closes answers an error
    // result instead of throwing at the host.
    AAX_Result SetViewContainer(AAX_IViewContainer* viewContainer) override;
    AAX_Result GetViewSize(AAX_Point* size) const override;
    AAX_Result ParameterUpdated(AAX_CParamID identifier) override;
    AAX_Result SetControlHighlightInfo(AAX_CParamID identifier, bool highlighted, int32_t colour) override;

    // IPlugFrame: the view's request for a new size goes to the host's container.
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view,
                                             Steinberg::ViewRect* newSize) override;
    // FUnknown: the frame lives as long as this object; its count is not kept.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::IPlugView* GetPlugView() const { return plugView; }

protected:
    void CreateViewContents() override;
    void CreateViewContainer() override;
    void DeleteViewContainer() override;

private:
    AAXWrapper_Parameters* Parameters() const;

    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::IPlugView* plugView = nullptr;
};
