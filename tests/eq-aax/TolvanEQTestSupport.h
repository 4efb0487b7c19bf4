/*
 * Builds a reference chain for one channel from the same filter classes the processor uses. The
 * chain is set to plain parameter values and settled before any audio, with its gain applied at
 * once rather than ramped. Tests compare this chain's output with a hosted instance. DefaultValues
 * reads the defaults from a fresh controller, so the reference and a new instance start from the
 * same values.
 */
#pragma once

// The AAX EQ hosted as the AAX wrapper hosts it, with a reference made of the same band filters set
// and settled by hand.

#include "FrameworkProductHost.h"
#include "ProductTestHelpers.h"
#include "TolvanEQController.h"
#include "TolvanEQFactory.h"
#include "TolvanEQParameters.h"
#include "TolvanEQProcessor.h"
#include "TolvanEQProduct.h"

#include "CHighShelf.h"
#include "CHighpass.h"
#include "CLowShelf.h"
#include "CLowpass.h"
#include "CParametric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace eqaaxtest
{
using aaxtest::Channels;
using aaxtest::Constant;
using aaxtest::ExpectNear;
using aaxtest::Noise;
namespace params = TolvanEQParameters;

class EqHost : public aaxtest::FrameworkProductHost<TolvanEQProcessor, TolvanEQController>
{
public:
    // Only the factory function and the processor class id are given; the hosting itself comes
    // from the base class.
    EqHost() : FrameworkProductHost(TolvanEQFactory::GetPluginFactory, TolvanEQProduct::kProcessorClassId) {}
};

// The bands on one channel as the processor should run them: set to the plain values and settled.
class ReferenceBands
{
public:
    // Every filter is prepared with the rate before any setter runs, and settled only after all
    // settings are in.
    ReferenceBands(double sampleRate, const double (&values)[params::kNumParams])
    {
        for (tolvan::CFilter* filter : Chain())
            filter->prepare(sampleRate);
        highPass.setFrequency(values[params::kHiPassFreq]);
        // At or below the off frequency the high-pass is bypassed: at 20 Hz it is bypassed, at
        // 20.1 Hz it filters.
        highPass.setBypassed(values[params::kHiPassFreq] <= params::kHiPassOffFrequency);
        lowShelf.setFrequency(values[params::kLowShelfFreq]);
        lowShelf.setGain(values[params::kLowShelfGain]);
        lowMid.setFrequency(values[params::kLowMidFreq]);
        lowMid.setGain(values[params::kLowMidGain]);
        lowMid.setQ(values[params::kLowMidQ]);
        highMid.setFrequency(values[params::kHiMidFreq]);
        highMid.setGain(values[params::kHiMidGain]);
        highMid.setQ(values[params::kHiMidQ]);
        highShelf.setFrequency(values[params::kHiShelfFreq]);
        highShelf.setGain(values[params::kHiShelfGain]);
        lowPass.setFrequency(values[params::kLowPassFreq]);
        // At or above the off frequency the low-pass is bypassed: at 22000 Hz it is bypassed, at
        // 21990 Hz it filters.
        lowPass.setBypassed(values[params::kLowPassFreq] >= params::kLowPassOffFrequency);
        for (tolvan::CFilter* filter : Chain())
            filter->settle();
        // Converts dB to a linear factor: -6 dB gives 10^(-0.3), about 0.501.
        gain = std::pow(10.0, values[params::kGain] / 20.0);
    }

    // One channel through the chain and the settled output gain, in double precision.
    std::vector<double> Process(const std::vector<float>& input)
    {
        // The float input is widened, so the filters and the gain run in double precision.
        std::vector<double> samples(input.begin(), input.end());
        // Each filter runs over the whole buffer in place, in chain order.
        for (tolvan::CFilter* filter : Chain())
            filter->process(samples.data(), static_cast<int>(samples.size()));
        for (double& sample : samples)
            sample *= gain;
        return samples;
    }

private:
    std::vector<tolvan::CFilter*> Chain()
    {
        // High shelf runs before low shelf here. The pointers refer to members, so they stay valid
        // only while this object lives.
        return {&highPass, &lowMid, &highMid, &highShelf, &lowShelf, &lowPass};
    }

    tolvan::CHighpass highPass;
    tolvan::CParametric lowMid;
    tolvan::CParametric highMid;
    tolvan::CHighShelf highShelf;
    tolvan::CLowShelf lowShelf;
    tolvan::CLowpass lowPass;
    double gain = 1.0;
};

inline void DefaultValues(double (&values)[params::kNumParams])
{
    // Only the parameter defaults are read. The controller is released when the function returns.
    auto controller = Steinberg::owned(new TolvanEQController);
    for (int i = 0; i < params::kNumParams; ++i)
        values[i] = controller->GetParam(i)->GetDefault();
}
} // namespace eqaaxtest
