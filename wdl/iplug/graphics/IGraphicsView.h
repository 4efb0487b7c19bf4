#pragma once
// IGraphicsView: the VST3 view of a graphics controller's editor. Attached to a host window ("HWND") it
// opens the editor's window in it; removed, it closes it again. Its size is the editor's.

#include "public.sdk/source/vst/vsteditcontroller.h"

class IGraphicsController;

class IGraphicsView : public Steinberg::Vst::EditorView
{
public:
    explicit IGraphicsView(IGraphicsController* controller);

    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;

private:
    IGraphicsController* GraphicsController() const;
};
