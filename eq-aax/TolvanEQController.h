#pragma once

#include "IGraphicsController.h"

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
    // Builds the attached editor's controls again, in place of the ones it has: as a new editor has
    // them, showing the parameters and the meter as they are now.
    void RecreateControls() override;

    // The meter position, 0 (-60 dBFS and below) to 1 (0 dBFS).
    double GetMeterValue() const { return meterValue; }

private:
    // The editor (TolvanEQEditor.cpp): made, attached, then built on.
    void BuildEditor();
    // The editor's layout; ends by giving every knob its parameter's default and then its value.
    void CreateControls(IGraphics* graphics);
    void ShowMeter();

    double meterValue = 0.0;
    // Where the meter sits in the editor, which owns it.
    int meterIdx = -1;
};
