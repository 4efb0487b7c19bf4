/*
 * The EQ's audio processor. Each parameter change is applied to both channels' filters of one
 * band, or to the gain target. OnReset prepares and settles every filter. A block runs the six
 * bands in place on the inputs, then writes inputs times a ramped output gain to the outputs, and
 * peak-meters the outputs. gainCurrent, gainTarget and processedSinceReset are shared by the
 * parameter, reset and process paths: until the first block after a reset, changes settle at once
 * instead of gliding. OnIdle sends GetMeterValue() to the connected controller as a "GAIN"
 * message.
 */
#include "TolvanEQProcessor.h"

#include "TolvanEQParameters.h"
#include "TolvanEQProduct.h"

#include "LargestMagnitude.h"
#include "StereoBandChain.h"

#include "pluginterfaces/vst/ivstmessage.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <new>

using namespace Steinberg;
using namespace Steinberg::Vst;
namespace params = TolvanEQParameters;

namespace
{
// A host's rate of 0, a negative or a non-finite one would make the gain step useless or NaN for good.
double UsableRate(double sampleRate)
{
    // Examples: 0 and NaN both give 44100, and 48000 stays 48000.
    return std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 44100.0;
}

double DecibelsToGain(double decibels)
{
    // Examples: 6 dB gives about 1.995, and -20 dB gives 0.1.
    return std::pow(10.0, decibels / 20.0);
}
} // namespace

// The processor names the controller class that pairs with it.
TolvanEQProcessor::TolvanEQProcessor()
    : IPlugProcessor<double>(FUID::fromTUID(TolvanEQProduct::kControllerClassId), TolvanEQProduct::kNumParams,
                             TolvanEQProduct::kUniqueId)
{
    params::Define(*this);
}

FUnknown* TolvanEQProcessor::createInstance(void* /*context*/)
{
    try
    {
        return static_cast<IAudioProcessor*>(new TolvanEQProcessor);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// Calls the member function through the pointer on both filters of a pair with the same value.
template <typename Band, typename Setter>
void TolvanEQProcessor::SetBoth(BandPair<Band>& band, Setter setter, double value)
{
    for (Band& filter : band)
        (filter.*setter)(value);
}

// Visits all twelve filters, six bands of two channels each. The order does not matter, because
// every caller treats each filter alike.
template <typename Function> void TolvanEQProcessor::ForEachFilter(Function&& function)
{
    for (tolvan::CFilter* filter : std::initializer_list<tolvan::CFilter*>{
             &lowMid[0], &lowMid[1], &highMid[0], &highMid[1], &lowPass[0], &lowPass[1], &highPass[0],
             &highPass[1], &highShelf[0], &highShelf[1], &lowShelf[0], &lowShelf[1]})
        function(*filter);
}

void TolvanEQProcessor::OnParamChange(int32_t paramIdx, int32_t /*sampleOffset*/)
{
    using tolvan::CFilter;
    // An index with no parameter is ignored.
    const IParam* param = GetParam(paramIdx);
    if (!param)
        return;
    const double v = param->GetValue();
    // Records which two filters to settle if no block has run since the reset. The gain case
    // leaves both entries null.
    tolvan::CFilter* changed[2] = {nullptr, nullptr};
    const auto set = [&](auto& band, auto setter)
    {
        SetBoth(band, setter, v);
        changed[0] = &band[0];
        changed[1] = &band[1];
    };

    switch (paramIdx)
    {
    // Example: 20 Hz bypasses the high-pass, while 20.1 Hz makes it active again.
    case params::kHiPassFreq:
        set(highPass, &CFilter::setFrequency);
        for (CFilter& filter : highPass)
            filter.setBypassed(v <= params::kHiPassOffFrequency);
        break;
    case params::kLowShelfFreq:
        set(lowShelf, &CFilter::setFrequency);
        break;
    case params::kLowShelfGain:
        set(lowShelf, &CFilter::setGain);
        break;
    case params::kLowMidFreq:
        set(lowMid, &CFilter::setFrequency);
        break;
    case params::kLowMidGain:
        set(lowMid, &CFilter::setGain);
        break;
    case params::kLowMidQ:
        set(lowMid, &CFilter::setQ);
        break;
    case params::kHiMidFreq:
        set(highMid, &CFilter::setFrequency);
        break;
    case params::kHiMidGain:
        set(highMid, &CFilter::setGain);
        break;
    case params::kHiMidQ:
        set(highMid, &CFilter::setQ);
        break;
    case params::kHiShelfFreq:
        set(highShelf, &CFilter::setFrequency);
        break;
    case params::kHiShelfGain:
        set(highShelf, &CFilter::setGain);
        break;
    case params::kLowPassFreq:
        set(lowPass, &CFilter::setFrequency);
        // Example: 22000 Hz bypasses the low-pass, while 21990 Hz keeps it running.
        for (CFilter& filter : lowPass)
            filter.setBypassed(v >= params::kLowPassOffFrequency);
        break;
    case params::kGain:
        // Only the target moves here; ApplyOutputGain glides toward it over the following blocks.
        gainTarget = v;
        break;
    default:
        // An unknown index returns before the settle step, so nothing is touched.
        return;
    }

    // Before the first block after a reset there is nothing to glide from, so the changed filters
    // jump to their new settings and the gain jumps to its target.
    if (!processedSinceReset)
    {
        for (CFilter* filter : changed)
            if (filter)
                filter->settle();
        gainCurrent = gainTarget;
    }
}

// Filters are prepared at the host's rate as given. Only the gain ramp substitutes a usable rate.
void TolvanEQProcessor::OnReset()
{
    ForEachFilter(
        [this](tolvan::CFilter& filter)
        {
            filter.prepare(sampleRate);
            filter.settle();
        });
    gainCurrent = gainTarget;
    processedSinceReset = false;
}

void TolvanEQProcessor::ProcessBands(double** inputs, int32 nFrames)
{
    using tolvan::CFilter;
    using tolvan::StereoBandChain;
    // Chain order: high-pass, low-mid, high-mid, high shelf, low shelf, low-pass.
    CFilter* const chain[StereoBandChain::kNumBands][2] = {
        {&highPass[0], &highPass[1]},   {&lowMid[0], &lowMid[1]},     {&highMid[0], &highMid[1]},
        {&highShelf[0], &highShelf[1]}, {&lowShelf[0], &lowShelf[1]}, {&lowPass[0], &lowPass[1]},
    };
    // At most two channels are filtered; any further input channels are left as they were.
    const int32 nChannels = std::min<int32>(NInChannels(), 2);
    // The stereo chain runs only with two channels. If it reports failure, or there is one
    // channel, the per-filter loop below does the same work in the same band order.
    if (nChannels == 2 && StereoBandChain::process(chain, inputs[0], inputs[1], nFrames, chainWorkspace))
        return;
    for (const auto& band : chain)
        for (int32 c = 0; c < nChannels; ++c)
            band[c]->process(inputs[c], nFrames);
}

// Walks the gain in dB by rampStep per sample toward the target and keeps the linear factor in
// step. Example: going up, each sample adds rampStep to g and multiplies the factor by
// rampUpRatio. Once g is within kGainSnapDecibels of the target, both snap exactly to it and later
// samples reuse that factor.
void TolvanEQProcessor::RampGain(double* gains, int32 count)
{
    const double target = gainTarget;
    double g = gainCurrent;
    double factor = gainFactor;
    for (int32 i = 0; i < count; ++i)
    {
        // The level in dB decides the snap, exactly as it always moved; the factor follows it by one
        // multiplication per sample instead of a power of ten.
        if (g == target)
        {
            gains[i] = factor;
            continue;
        }
        // g moves in fixed steps and may never land exactly on the target; the snap makes it
        // equal, so the equality test above and the fast path in ApplyOutputGain can take over.
        if (std::fabs(g - target) < kGainSnapDecibels)
        {
            g = target;
            factor = DecibelsToGain(target);
        }
        else if (target > g)
        {
            g += rampStep;
            factor *= rampUpRatio;
        }
        else
        {
            g -= rampStep;
            factor *= rampDownRatio;
        }
        gains[i] = factor;
    }
    // Saved so the next chunk or block continues the ramp from here.
    gainCurrent = g;
    gainFactor = factor;
}

void TolvanEQProcessor::ApplyOutputGain(double** inputs, double** outputs, int32 nChannels, int32 nFrames)
{
    const double rate = UsableRate(sampleRate);
    // The step and the two ratios are recomputed only when the usable rate changes.
    if (rate != rampRate)
    {
        rampRate = rate;
        rampStep = kGainRampDecibelsPerSecond / rate;
        rampUpRatio = DecibelsToGain(rampStep);
        rampDownRatio = DecibelsToGain(-rampStep);
    }
    // Anchored afresh at every block, so that the ratios' rounding cannot add up over a long ramp.
    gainFactor = DecibelsToGain(gainCurrent);

    // Gains are computed 64 at a time, so the scratch array stays a fixed size on the stack.
    constexpr int32 kStretch = 64;
    double gains[kStretch];
    for (int32 start = 0; start < nFrames; start += kStretch)
    {
        const int32 count = std::min(kStretch, nFrames - start);
        // Example: with 200 frames, if the ramp ends inside the chunk 64..127, the next pass
        // starts at 128 and multiplies 128..199 by one factor, then returns.
        if (gainCurrent == gainTarget)
        {
            // On the target: one factor for the rest of the block.
            const double factor = gainFactor;
            for (int32 c = 0; c < nChannels; ++c)
            {
                const double* in = inputs[c];
                double* out = outputs[c];
                for (int32 i = start; i < nFrames; ++i)
                    out[i] = in[i] * factor;
            }
            return;
        }
        RampGain(gains, count);
        for (int32 c = 0; c < nChannels; ++c)
        {
            const double* in = inputs[c] + start;
            double* out = outputs[c] + start;
            for (int32 i = 0; i < count; ++i)
                out[i] = in[i] * gains[i];
        }
    }
}

// Collects the peak magnitude over kMeterTickCalls samples, even across block boundaries, and
// ticks once that many have been seen. It is called for each channel, so both channels' samples
// count toward the same tick.
void TolvanEQProcessor::Meter(const double* samples, int32 nFrames)
{
    int32 done = 0;
    while (done < nFrames)
    {
        const int32 count = std::min(nFrames - done, kMeterTickCalls - meterCounter);
        // The magnitude: negative peaks count as much as positive ones.
        meterPeak = std::min(tolvan::largestMagnitude(samples + done, count, meterPeak), 1.0);
        meterCounter += count;
        done += count;
        if (meterCounter == kMeterTickCalls)
            TickMeter();
    }
}

// The envelope jumps up to a higher peak at once and falls by the fraction kMeterRelease of the
// gap each tick. It is then read in dB and scaled so that 0 dB gives 1. Example: an envelope of
// 0.1 is -20 dB, which gives 1 - 20 / kMeterRangeDecibels.
void TolvanEQProcessor::TickMeter()
{
    if (meterPeak > meterEnvelope)
        meterEnvelope = meterPeak;
    else
        meterEnvelope -= (meterEnvelope - meterPeak) * kMeterRelease;
    // The floor holds in both cases, so the meter never reads below its documented -1/3.
    if (!(meterEnvelope > kMeterFloor))
        meterEnvelope = kMeterFloor;
    // A relaxed store suffices: the value is read on another thread, but no other data has to be
    // ordered with it.
    meterValue.store(20.0 * std::log10(meterEnvelope) / kMeterRangeDecibels + 1.0, std::memory_order_relaxed);
    meterCounter = 0;
    meterPeak = 0.0;
}

// The bands filter the inputs in place, the gain pass then writes the outputs from them, and the
// meter reads the outputs, so it shows the level after the gain.
void TolvanEQProcessor::ProcessDoubleReplacing(double** inputs, double** outputs, int32 nFrames)
{
    ProcessBands(inputs, nFrames);

    // Every channel, connected or not: an output the host left unconnected on the input side gets the
    // filtered silence, never what its buffer held before. The copy and the gain are one pass.
    const int32 nChannels = std::min(NInChannels(), NOutChannels());
    ApplyOutputGain(inputs, outputs, nChannels, nFrames);
    for (int32 c = 0; c < nChannels; ++c)
        Meter(outputs[c], nFrames);
    // From now on, parameter changes glide rather than settle.
    processedSinceReset = true;
}

// Nothing is sent if no message can be allocated. Once allocated, the message is released on every
// path, and it is sent only if it has attributes and a peer is connected.
void TolvanEQProcessor::OnIdle()
{
    IMessage* message = allocateMessage();
    if (!message)
        return;
    message->setMessageID("GAIN");
    if (IAttributeList* attributes = message->getAttributes())
    {
        attributes->setFloat("GAIN", GetMeterValue());
        if (IConnectionPoint* peer = getPeer())
            peer->notify(message);
    }
    message->release();
}
