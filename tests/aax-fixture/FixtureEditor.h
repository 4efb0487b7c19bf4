#pragma once
// The fixture's controller with an editor: the thirteen parameters, and on the test artwork (whose
// frame k carries the signature pixel 0xFF0000kk at its top left) a background, three knobs, a meter
// that "GAIN" messages move and a version label.

#include "IGraphicsController.h"
#include "IRECT.h"

#include <windows.h>

#include <atomic>
#include <utility>
#include <vector>

HINSTANCE FixtureEditorModule();

namespace aaxfixture
{
class FixtureEditorController : public IGraphicsController
{
public:
    enum EControl
    {
        kBackground = 0,
        kFirstKnob, // parameter 0, medium strip
        kBandKnob,  // parameter 4, small strip
        kGainKnob,  // parameter 12, large strip
        kMeter,     // no parameter
        kVersion
    };

    static inline const IRECT kFirstKnobRect{52, 177, 98, 223};
    static inline const IRECT kBandKnobRect{308, 146, 344, 182};
    static inline const IRECT kGainKnobRect{811, 207, 862, 258};
    static inline const IRECT kMeterRect{750, 87, 836, 124};

    FixtureEditorController();
    ~FixtureEditorController() override;

    static Steinberg::FUnknown* PLUGIN_API createInstance(void* context);

    void RecreateControls() override;
    // "GAIN" moves the meter; at rest while bypassed.
    bool OnMessage(Steinberg::Vst::IMessage* message) override;

    // Every setParamNormalized, in order.
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                     Steinberg::Vst::ParamValue value) override;
    std::vector<std::pair<Steinberg::Vst::ParamID, double>> received;
    int guiOpens = 0;
    int guiCloses = 0;
    void OnGUIOpen() override { ++guiOpens; }
    void OnGUIClose() override { ++guiCloses; }

    static std::atomic<FixtureEditorController*> latest;

private:
    void CreateControls(IGraphics* graphics);
    IControl* meter = nullptr;
};
} // namespace aaxfixture
