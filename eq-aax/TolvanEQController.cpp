/*
 * The edit controller defines the thirteen parameters and builds its bitmap editor on
 * construction. It turns each "GAIN" message from the processor into a meter position and pushes
 * that position to the editor's meter control. meterValue holds the last position, so ShowMeter
 * can repaint it at any time.
 */
#include "TolvanEQController.h"

#include "IControl.h"
#include "TolvanEQParameters.h"
#include "TolvanEQProduct.h"

#include "pluginterfaces/vst/ivstmessage.h"

#include <cstring>
#include <new>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// A meter shows 0..1 whatever it is sent; NaN shows as 0.
double MeterPosition(double value)
{
    // Examples: 1.3 becomes 1 and -0.2 becomes 0. NaN also becomes 0, because both comparisons are
    // false for it.
    return value > 0.0 ? (value < 1.0 ? value : 1.0) : 0.0;
}
} // namespace

// The parameters are defined before the editor is built, because the layout gives each knob its
// parameter's default and current value.
TolvanEQController::TolvanEQController()
    : IGraphicsController(FUID::fromTUID(TolvanEQProduct::kProcessorClassId), TolvanEQProduct::kNumParams,
                          TolvanEQProduct::kUniqueId, TolvanEQProduct::kEffectName,
                          TolvanEQProduct::kProductName, TolvanEQProduct::kMfrName,
                          TolvanEQProduct::kCategory)
{
    TolvanEQParameters::Define(*this);
    BuildEditor();
}

// Only an allocation failure becomes null; any other exception propagates to the caller.
FUnknown* TolvanEQController::createInstance(void* /*context*/)
{
    try
    {
        return static_cast<IEditController*>(new TolvanEQController);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

bool TolvanEQController::OnMessage(IMessage* message)
{
    // A message with another id, or without a readable "GAIN" float, leaves the stored position as
    // it was, but the meter is still refreshed below.
    const char* id = message->getMessageID();
    IAttributeList* attributes = message->getAttributes();
    double value = 0.0;
    if (id && std::strcmp(id, "GAIN") == 0 && attributes && attributes->getFloat("GAIN", value) == kResultOk)
        meterValue = MeterPosition(value);
    // The processor repeats its last value while bypassed; the meter shows the bypass instead.
    if (IsBypassed())
        meterValue = 0.0;
    ShowMeter();
    return true;
}

void TolvanEQController::ShowMeter()
{
    // If the editor has no control at meterIdx, the position is only kept, and RecreateControls or
    // a later message shows it.
    if (IControl* meter = GetEditorControl(meterIdx))
        meter->SetValueFromPlug(meterValue, false);
}
