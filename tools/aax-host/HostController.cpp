/*
 * Answers the plug-in's queries from values fixed at construction and appends each latency and
 * each touch, set or release request to public logs in call order. Set values are forwarded to the
 * echo target either inside the call or later through deliverEchoes.
 */
#include "HostController.h"

namespace ardix::aaxhost
{

AAX_Result HostController::GetSampleRate(float* rate) const
{
    // A null out-pointer gets AAX_ERROR_NULL_OBJECT and nothing is written.
    if (!rate)
        return AAX_ERROR_NULL_OBJECT;
    *rate = sampleRate;
    return AAX_SUCCESS;
}

AAX_Result HostController::GetInputStemFormat(AAX_EStemFormat* stem) const
{
    if (!stem)
        return AAX_ERROR_NULL_OBJECT;
    *stem = inputStem;
    return AAX_SUCCESS;
}

AAX_Result HostController::GetOutputStemFormat(AAX_EStemFormat* stem) const
{
    if (!stem)
        return AAX_ERROR_NULL_OBJECT;
    *stem = outputStem;
    return AAX_SUCCESS;
}

AAX_Result HostController::SetSignalLatency(int32_t samples)
{
    latencies.push_back(samples);
    return AAX_SUCCESS;
}

AAX_Result HostController::PostTouchRequest(AAX_CParamID paramId)
{
    // A null id is logged as the empty string, here and in the other requests.
    requests.push_back({Request::Kind::Touch, paramId ? paramId : "", 0.0});
    return AAX_SUCCESS;
}

AAX_Result HostController::PostSetValueRequest(AAX_CParamID paramId, double normalizedValue)
{
    const std::string id = paramId ? paramId : "";
    requests.push_back({Request::Kind::Set, id, normalizedValue});
    // The request is logged before any echo, so a set the plug-in posts from within
    // UpdateParameterNormalizedValue is logged after this one.
    if (deferEchoes)
        pendingEchoes.emplace_back(id, normalizedValue);
    else if (echoTarget)
        echoTarget->UpdateParameterNormalizedValue(id.c_str(), normalizedValue,
                                                   AAX_eUpdateSource_Unspecified);
    return AAX_SUCCESS;
}

AAX_Result HostController::PostReleaseRequest(AAX_CParamID paramId)
{
    requests.push_back({Request::Kind::Release, paramId ? paramId : "", 0.0});
    return AAX_SUCCESS;
}

void HostController::deliverEchoes()
{
    std::vector<std::pair<std::string, double>> echoes;
    // Swapping the queue out first means echoes queued while these are delivered wait for the next
    // call instead of growing the list being walked.
    echoes.swap(pendingEchoes);
    for (const auto& echo : echoes)
    {
        if (echoTarget)
            echoTarget->UpdateParameterNormalizedValue(echo.first.c_str(), echo.second,
                                                       AAX_eUpdateSource_Unspecified);
    }
}

} // namespace ardix::aaxhost
