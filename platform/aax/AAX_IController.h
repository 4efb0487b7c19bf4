#pragma once
// Stand-in for the host's controller of one plug-in instance: its sample rate and stems, the latency
// the plug-in reports, and the plug-in's requests to touch, set and release a parameter. The host
// answers a set request with UpdateParameterNormalizedValue on the effect parameters.

#include "AAX_Enums.h"

class AAX_IController
{
public:
    virtual ~AAX_IController() = default;

    virtual AAX_Result GetSampleRate(float* sampleRate) const = 0;
    virtual AAX_Result GetInputStemFormat(AAX_EStemFormat* stemFormat) const = 0;
    virtual AAX_Result GetOutputStemFormat(AAX_EStemFormat* stemFormat) const = 0;
    virtual AAX_Result SetSignalLatency(int32_t samples) = 0;

    virtual AAX_Result PostTouchRequest(AAX_CParamID paramId) = 0;
    virtual AAX_Result PostSetValueRequest(AAX_CParamID paramId, double normalizedValue) = 0;
    virtual AAX_Result PostReleaseRequest(AAX_CParamID paramId) = 0;
};
