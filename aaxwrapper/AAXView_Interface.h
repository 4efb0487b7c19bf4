#pragma once
// What the AAX GUI wrapper needs from a controller beyond VST3: the host's view container (which the
// editor offers its parameter clicks to) and the host's control highlighting. The wrapper finds it on
// the controller with a dynamic_cast, so the framework's controller and the wrapper live in one module.

class AAXView_Interface
{
public:
    virtual ~AAXView_Interface() = default;

    // The host's AAX_IViewContainer; null when the host withdraws it.
    virtual void SetViewContainer(void* container) = 0;
    // paramIdx is the VST3 parameter id; colour is the host's highlight code (0 .. 3).
    virtual void SetControlHighlight(int paramIdx, bool highlighted, int colour) = 0;
};
