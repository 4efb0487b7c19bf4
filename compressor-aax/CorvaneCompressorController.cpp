/*
 * Builds the compressor's edit controller. The constructor defines the parameters and builds the
 * editor. OnParamChange tracks the threshold marker's position and visibility, and OnMessage turns
 * the processor's "GAIN" messages into meter positions. Each handler stores the new values in
 * fields first, then calls ShowThresholdMarker or ShowMeters to put them on the editor.
 */
#include "CorvaneCompressorController.h"

#include "CorvaneCompressorParameters.h"
#include "CorvaneCompressorProduct.h"

#include "pluginterfaces/vst/ivstmessage.h"

#include <cstring>
#include <new>

using namespace Steinberg;
using namespace Steinberg::Vst;
namespace params = CorvaneCompressorParameters;

namespace
{
// A meter shows 0..1 whatever it is sent; NaN shows as 0.
double MeterPosition(double value)
{
    // So 1.5 shows as 1 and -0.2 as 0.
    return value > 0.0 ? (value < 1.0 ? value : 1.0) : 0.0;
}
} // namespace

CorvaneCompressorController::CorvaneCompressorController()
    : IGraphicsController(FUID::fromTUID(CorvaneCompressorProduct::kProcessorClassId),
                          CorvaneCompressorProduct::kNumParams, CorvaneCompressorProduct::kUniqueId,
                          CorvaneCompressorProduct::kEffectName, CorvaneCompressorProduct::kProductName,
                          CorvaneCompressorProduct::kMfrName, CorvaneCompressorProduct::kCategory)
{
    params::Define(*this);
    BuildEditor();
}

FUnknown* CorvaneCompressorController::createInstance(void* /*context*/)
{
    try
    {
        // Only an allocation failure is caught. The cast hands out the IEditController base as the
        // FUnknown.
        return static_cast<IEditController*>(new CorvaneCompressorController);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void CorvaneCompressorController::OnParamChange(int32_t paramIdx, int32_t /*sampleOffset*/)
{
    const IParam* param = GetParam(paramIdx);
    if (!param)
        return;
    // The value is clamped to the parameter's range before it is normalized.
    if (paramIdx == params::kThreshold)
        thresholdMarker = param->ToNormalizedParam(param->Clamp(param->GetValue()));
    else if (paramIdx == params::kIoMetering)
        thresholdMarkerVisible = !params::IsOn(param->GetValue());
    else
        return;
    // Reached only for Threshold and I/O Metering; any other parameter leaves the marker alone.
    ShowThresholdMarker();
}

bool CorvaneCompressorController::OnMessage(IMessage* message)
{
    // message must not be null; a null id or attribute list only skips reading the meter values.
    const char* id = message->getMessageID();
    IAttributeList* attributes = message->getAttributes();
    bool levelCame = false;
    bool gainReductionCame = false;
    if (id && std::strcmp(id, "GAIN") == 0 && attributes)
    {
        // Each meter moves only when its value came along.
        double value = 0.0;
        // value is reused for the second attribute, and a failed read leaves that meter where it
        // was.
        levelCame = attributes->getFloat("GAIN", value) == kResultOk;
        if (levelCame)
            levelMeter = MeterPosition(value);
        gainReductionCame = attributes->getFloat("GAIN_REDUCTION", value) == kResultOk;
        if (gainReductionCame)
            gainReductionMeter = MeterPosition(value);
    }
    // The processor repeats its last values while bypassed; the meters show the bypass instead.
    if (IsBypassed())
    {
        levelMeter = kLevelAtRest;
        gainReductionMeter = kGainReductionAtRest;
        // Both flags are set, so both meters redraw at rest even when no values came.
        levelCame = gainReductionCame = true;
    }
    ShowMeters(levelCame, gainReductionCame);
    return true;
}
