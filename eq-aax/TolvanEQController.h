#pragma once

#include "IPlugController.h"

// The AAX EQ's edit-controller side: the thirteen parameters and the level meter that the processor's
// "GAIN" message moves. The editor comes later; until then the controller makes no view and holds the
// meter value the editor will show.
class TolvanEQController : public IPlugController
{
public:
    TolvanEQController();

    // A new controller as the factory hands it out: one reference, null when memory runs out.
    static Steinberg::FUnknown* createInstance(void* context);

    // Any message: "GAIN" moves the meter; while bypassed the meter rests at 0. Always handled.
    bool OnMessage(Steinberg::Vst::IMessage* message) override;

    // The meter position, 0 (-60 dBFS and below) to 1 (0 dBFS).
    double GetMeterValue() const { return meterValue; }

private:
    double meterValue = 0.0;
};
