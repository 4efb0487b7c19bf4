#pragma once

#include "IGraphicsController.h"

class IControl;

// The AAX EQ's edit-controller side: the thirteen parameters, the bitmap editor (thirteen knobs, the VU
// meter that the processor's "GAIN" message moves, the version label) and the EQ's view.
class TolvanEQController : public IGraphicsController
{
public:
    TolvanEQController();

    // A new controller as the factory hands it out: one reference, null when memory runs out.
    static Steinberg::FUnknown* createInstance(void* context);

    // Any message: "GAIN" moves the meter; while bypassed the meter rests at 0. Always handled.
    bool OnMessage(Steinberg::Vst::IMessage* message) override;
    // Builds the editor's controls on the attached editor again.
    void RecreateControls() override;

    // The meter position, 0 (-60 dBFS and below) to 1 (0 dBFS).
    double GetMeterValue() const { return meterValue; }

private:
    // The editor (TolvanEQEditor.cpp): made, attached, then built on.
    void BuildEditor();
    // The editor's layout; ends by giving every knob its parameter's value.
    void CreateControls(IGraphics* graphics);

    double meterValue = 0.0;
    IControl* meter = nullptr; // owned by the editor
};
