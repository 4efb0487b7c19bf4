#pragma once
// The test host's controller of one instance: sample rate and stems, the latencies the plug-in reports,
// and a log of its touch, set and release requests. A set request is echoed to the instance as the host's
// change, at once or when deliverEchoes is called (as a host that answers on its next idle).

#include "AAX_IController.h"
#include "AAX_IEffectParameters.h"

#include <string>
#include <vector>

namespace ardix::aaxhost
{

class HostController : public AAX_IController
{
public:
    struct Request
    {
        enum class Kind
        {
            Touch,
            Set,
            Release
        };
        Kind kind;
        std::string paramId;
        double value;
    };

    HostController(float sampleRate, AAX_EStemFormat inputStem, AAX_EStemFormat outputStem)
        : sampleRate(sampleRate), inputStem(inputStem), outputStem(outputStem)
    {
    }

    AAX_Result GetSampleRate(float* rate) const override;
    AAX_Result GetInputStemFormat(AAX_EStemFormat* stem) const override;
    AAX_Result GetOutputStemFormat(AAX_EStemFormat* stem) const override;
    AAX_Result SetSignalLatency(int32_t samples) override;
    AAX_Result PostTouchRequest(AAX_CParamID paramId) override;
    AAX_Result PostSetValueRequest(AAX_CParamID paramId, double normalizedValue) override;
    AAX_Result PostReleaseRequest(AAX_CParamID paramId) override;

    // Where set requests are echoed; null echoes nothing.
    void setEchoTarget(AAX_IEffectParameters* effect) { echoTarget = effect; }
    void setDeferredEchoes(bool deferred) { deferEchoes = deferred; }
    void deliverEchoes();

    std::vector<int32_t> latencies;
    std::vector<Request> requests;

private:
    float sampleRate;
    AAX_EStemFormat inputStem;
    AAX_EStemFormat outputStem;
    AAX_IEffectParameters* echoTarget = nullptr;
    bool deferEchoes = false;
    std::vector<std::pair<std::string, double>> pendingEchoes;
};

} // namespace ardix::aaxhost
