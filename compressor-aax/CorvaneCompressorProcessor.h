#pragma once

#include "IPlugProcessor.h"

#include "CComp.h"

// The AAX compressor's audio side: one compressor engine in its AAX form (meters every 512 samples,
// gain reduction at rest before the first tick), whose meters the 40 ms timer sends to the controller
// as "GAIN" and "GAIN_REDUCTION".
class CorvaneCompressorProcessor : public IPlugProcessor<double>
{
public:
    CorvaneCompressorProcessor();

    // A new processor as the factory hands it out: one reference, null when memory runs out.
    static Steinberg::FUnknown* createInstance(void* context);

    void OnParamChange(int32_t paramIdx, int32_t sampleOffset) override;
    void OnReset() override;
    // Audio thread.
    void ProcessDoubleReplacing(double** inputs, double** outputs, int32 nFrames) override;
    void OnIdle() override;

    const corvane::CComp& GetEngine() const { return engine; }

private:
    corvane::CComp engine{corvane::CComp::Deliverable::aax};
};
