/*
 * Wraps one AAX-form compressor engine as the plug-in's double-precision audio processor.
 * OnParamChange passes each parameter to the engine's setters. OnReset hands over the sample rate
 * and asks the engine to settle. ProcessDoubleReplacing lets the engine compress the input buffers
 * in place, then copies them to the outputs. OnIdle reads the engine's meters and sends them to
 * the connected controller in a "GAIN" message.
 */
#include "CorvaneCompressorProcessor.h"

#include "CorvaneCompressorParameters.h"
#include "CorvaneCompressorProduct.h"

#include "pluginterfaces/vst/ivstmessage.h"

#include <algorithm>
#include <cstring>
#include <new>

using namespace Steinberg;
using namespace Steinberg::Vst;
namespace params = CorvaneCompressorParameters;

CorvaneCompressorProcessor::CorvaneCompressorProcessor()
    : IPlugProcessor<double>(FUID::fromTUID(CorvaneCompressorProduct::kControllerClassId),
                             CorvaneCompressorProduct::kNumParams, CorvaneCompressorProduct::kUniqueId)
{
    params::Define(*this);
}

FUnknown* CorvaneCompressorProcessor::createInstance(void* /*context*/)
{
    try
    {
        // Only an allocation failure is caught. The cast hands out the IAudioProcessor base as the
        // FUnknown.
        return static_cast<IAudioProcessor*>(new CorvaneCompressorProcessor);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void CorvaneCompressorProcessor::OnParamChange(int32_t paramIdx, int32_t /*sampleOffset*/)
{
    const IParam* param = GetParam(paramIdx);
    if (!param)
        return;
    // The plain value, in the parameter's own units such as dB or seconds; only blend takes the
    // normalized value below.
    const double v = param->GetValue();
    switch (paramIdx)
    {
    case params::kInputGain:
        engine.setInputGain(v);
        break;
    case params::kThreshold:
        engine.setThreshold(v);
        break;
    case params::kRatio:
        engine.setRatio(v);
        break;
    case params::kAttack:
        engine.setAttack(v);
        break;
    case params::kRelease:
        engine.setRelease(v);
        break;
    case params::kAutoRelease:
        // Switches go through IsOn, the same test the controller uses for I/O Metering.
        engine.setAutoRelease(params::IsOn(v));
        break;
    case params::kMakeUpGain:
        engine.setMakeUpGain(v);
        break;
    case params::kIoMetering:
        engine.setOutputMetering(params::IsOn(v));
        break;
    case params::kBlend:
        engine.setBlend(param->GetNormalized()); // 0..1, not the percentage
        break;
    default:
        break;
    }
}

void CorvaneCompressorProcessor::OnReset()
{
    // Both calls only store and flag. The engine applies the rate and snaps its slews at the start
    // of its next processed block.
    engine.setSampleRate(sampleRate);
    // The first block starts on the settings it finds, restored ones included, instead of sliding in.
    engine.settle();
}

void CorvaneCompressorProcessor::ProcessDoubleReplacing(double** inputs, double** outputs, int32 nFrames)
{
    // The engine works in place on the input buffers, reading channels 0 and 1, with no key
    // signal.
    engine.process(inputs, nullptr, nFrames);

    // Every channel, connected or not: an output whose input the host left unconnected gets the
    // engine's output of silence, never what its buffer held before.
    const int32 nChannels = std::min(NInChannels(), NOutChannels());
    for (int32 c = 0; c < nChannels; ++c)
        if (outputs[c] != inputs[c])
            std::memcpy(outputs[c], inputs[c], static_cast<size_t>(nFrames) * sizeof(double));
}

void CorvaneCompressorProcessor::OnIdle()
{
    IMessage* message = allocateMessage();
    if (!message)
        return;
    message->setMessageID("GAIN");
    // With no attribute list nothing is sent, but the message is still released below.
    if (IAttributeList* attributes = message->getAttributes())
    {
        attributes->setFloat("GAIN", engine.getLevelMeter());
        attributes->setFloat("GAIN_REDUCTION", engine.getGainReductionMeter());
        // Without a connected peer the values are dropped; the next idle call sends fresh ones.
        if (IConnectionPoint* peer = getPeer())
            peer->notify(message);
    }
    message->release();
}
