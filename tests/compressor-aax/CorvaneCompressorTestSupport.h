#pragma once

// The AAX compressor hosted as the AAX wrapper hosts it, with a reference engine set and settled by hand.

#include "CorvaneCompressorController.h"
#include "CorvaneCompressorFactory.h"
#include "CorvaneCompressorParameters.h"
#include "CorvaneCompressorProcessor.h"
#include "CorvaneCompressorProduct.h"
#include "FrameworkProductHost.h"
#include "ProductTestHelpers.h"

#include "../compressor/CompressorTestSettings.h"
#include "CComp.h"

#include <vector>

namespace compaaxtest
{
using aaxtest::Channels;
using aaxtest::Constant;
using aaxtest::ExpectNear;
using aaxtest::Noise;
namespace params = CorvaneCompressorParameters;

class CompressorHost
    : public aaxtest::FrameworkProductHost<CorvaneCompressorProcessor, CorvaneCompressorController>
{
public:
    CompressorHost()
        : FrameworkProductHost(CorvaneCompressorFactory::GetPluginFactory,
                               CorvaneCompressorProduct::kProcessorClassId)
    {
    }
};

using corvanetest::Settings;

// The engine of the AAX compressor set to the settings and settled, on a stereo pair (a mono input
// leaves the second channel silent, as the framework's own buffer is).
inline std::vector<std::vector<double>> ReferenceOutput(double sampleRate, const Settings& s,
                                                        const Channels& input)
{
    corvane::CComp engine(corvane::CComp::Deliverable::aax);
    engine.setSampleRate(sampleRate);
    corvanetest::apply(engine, s);
    engine.settle();
    const size_t frames = input[0].size();
    std::vector<std::vector<double>> work(2, std::vector<double>(frames, 0.0));
    for (size_t c = 0; c < input.size(); ++c)
        work[c].assign(input[c].begin(), input[c].end());
    double* channels[] = {work[0].data(), work[1].data()};
    engine.process(channels, nullptr, static_cast<int>(frames));
    work.resize(input.size());
    return work;
}
} // namespace compaaxtest
