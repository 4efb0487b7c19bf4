/*
 * Gives the effect-parameters base its default answers: parameter queries go to the parameter
 * manager, host-side updates raise a change counter, touch and release go to the stored
 * controller, and the chunk calls report no usable chunk. Until Initialize, and again after
 * Uninitialize, there is no controller, so parameters get no automation controller and touch and
 * release reach no host.
 */
#include "AAX_CEffectParameters.h"

#include "AAX_IController.h"

#include <cstring>

namespace
{
// Every unknown identifier or out-of-range index gives this same invalid-parameter-id result.
AAX_Result Missing()
{
    return AAX_ERROR_INVALID_PARAMETER_ID;
}

// One parameter query: a null output and an unknown identifier answer the same everywhere.
template <typename Out, typename Read>
AAX_Result Query(const AAX_CParameterManager& manager, AAX_CParamID identifier, Out* out, Read read)
{
    // A null output wins over an unknown identifier: both wrong gives AAX_ERROR_NULL_OBJECT, not
    // the invalid-id result.
    const AAX_IParameter* parameter = manager.GetParameterByID(identifier);
    if (!out)
        return AAX_ERROR_NULL_OBJECT;
    if (!parameter)
        return Missing();
    // The reader's own result is returned as is, so a reader can report its own failure, as
    // GetParameterValueFromString does.
    return read(*parameter, *out);
}
} // namespace

AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* hostController)
{
    if (!hostController)
        return AAX_ERROR_NULL_OBJECT;
    // The controller is stored and passed to the existing parameters before EffectInit runs;
    // parameters the subclass adds during EffectInit also get it, because the manager hands its
    // controller to each parameter it takes. EffectInit's result becomes Initialize's.
    controller = hostController;
    mParameterManager.SetAutomationController(hostController);
    return EffectInit();
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    // For AAX_CParameter, later SetNormalizedValue calls then store the value directly instead of
    // posting a request to a host.
    mParameterManager.SetAutomationController(nullptr);
    controller = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(int32_t* count) const
{
    if (!count)
        return AAX_ERROR_NULL_OBJECT;
    *count = mParameterManager.NumParameters();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetMasterBypassParameter(AAX_IString* identifier) const
{
    if (!identifier)
        return AAX_ERROR_NULL_OBJECT;
    // With no parameter under kMasterBypassID the answer is an empty identifier, still with
    // AAX_SUCCESS.
    identifier->Set(mParameterManager.GetParameterByID(kMasterBypassID) ? kMasterBypassID : "");
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIndex(AAX_CParamID identifier, int32_t* index) const
{
    if (!index)
        return AAX_ERROR_NULL_OBJECT;
    *index = mParameterManager.GetParameterIndex(identifier);
    // The manager's -1 for an unknown or null identifier is written to *index before the error is
    // returned.
    return *index >= 0 ? AAX_SUCCESS : Missing();
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex(int32_t index, AAX_IString* identifier) const
{
    // A negative index or one at or past the count gives a null parameter and so the invalid-id
    // result.
    const AAX_IParameter* parameter = mParameterManager.GetParameter(index);
    if (!identifier)
        return AAX_ERROR_NULL_OBJECT;
    if (!parameter)
        return Missing();
    identifier->Set(parameter->Identifier());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterName(AAX_CParamID identifier, AAX_IString* name) const
{
    return Query(mParameterManager, identifier, name,
                 [](const AAX_IParameter& p, AAX_IString& out)
                 {
                     out.Set(p.Name().Get());
                     return AAX_SUCCESS;
                 });
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID identifier, double* value) const
{
    return Query(mParameterManager, identifier, value,
                 [](const AAX_IParameter& p, double& out)
                 {
                     out = p.GetNormalizedValue();
                     return AAX_SUCCESS;
                 });
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue(AAX_CParamID identifier,
                                                                     double* value) const
{
    return Query(mParameterManager, identifier, value,
                 [](const AAX_IParameter& p, double& out)
                 {
                     out = p.GetNormalizedDefaultValue();
                     return AAX_SUCCESS;
                 });
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps(AAX_CParamID identifier, int32_t* steps) const
{
    return Query(mParameterManager, identifier, steps,
                 [](const AAX_IParameter& p, int32_t& out)
                 {
                     out = static_cast<int32_t>(p.GetNumberOfSteps());
                     return AAX_SUCCESS;
                 });
}

AAX_Result AAX_CEffectParameters::GetParameterType(AAX_CParamID identifier, AAX_EParameterType* type) const
{
    return Query(mParameterManager, identifier, type,
                 [](const AAX_IParameter& p, AAX_EParameterType& out)
                 {
                     out = p.GetType();
                     return AAX_SUCCESS;
                 });
}

AAX_Result AAX_CEffectParameters::GetParameterIsAutomatable(AAX_CParamID identifier, bool* automatable) const
{
    return Query(mParameterManager, identifier, automatable,
                 [](const AAX_IParameter& p, bool& out)
                 {
                     out = p.Automatable();
                     return AAX_SUCCESS;
                 });
}

AAX_Result AAX_CEffectParameters::GetParameterValueString(AAX_CParamID identifier, AAX_IString* text,
                                                          int32_t maxLength) const
{
    // If formatting fails, text is left as it was and the call still succeeds; only a null text or
    // an unknown identifier gives an error.
    return Query(mParameterManager, identifier, text,
                 [maxLength](const AAX_IParameter& p, AAX_IString& out)
                 {
                     // A positive limit asks for the short form; none for the full one.
                     AAX_CString value;
                     if (maxLength > 0 ? p.GetValueString(maxLength, &value) : p.GetValueString(&value))
                         out.Set(value.Get());
                     return AAX_SUCCESS;
                 });
}

AAX_Result AAX_CEffectParameters::GetParameterStringFromValue(AAX_CParamID identifier, double normalizedValue,
                                                              AAX_IString* text, int32_t maxLength) const
{
    return Query(mParameterManager, identifier, text,
                 [&](const AAX_IParameter& p, AAX_IString& out)
                 {
                     AAX_CString value;
                     // maxLength is passed on unchanged, even when zero or negative; what it means
                     // is left to the display delegate, and AAX_CBinaryDisplayDelegate ignores it.
                     if (p.GetNormalizedValueString(normalizedValue, maxLength, &value))
                         out.Set(value.Get());
                     return AAX_SUCCESS;
                 });
}

AAX_Result AAX_CEffectParameters::GetParameterValueFromString(AAX_CParamID identifier,
                                                              double* normalizedValue,
                                                              const AAX_IString& text) const
{
    return Query(mParameterManager, identifier, normalizedValue,
                 [&](const AAX_IParameter& p, double& out)
                 {
                     // Text the display cannot parse reports AAX_ERROR_INVALID_PARAMETER_ID, the
                     // same code as an unknown identifier; for AAX_CParameter, *normalizedValue
                     // then stays unchanged.
                     return p.GetNormalizedValueFromString(AAX_CString(text.Get()), &out)
                                ? AAX_SUCCESS
                                : AAX_ERROR_INVALID_PARAMETER_ID;
                 });
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID identifier, double normalizedValue)
{
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter)
        return Missing();
    // Goes through the parameter's own set path, which for AAX_CParameter with a controller posts
    // a request instead of changing the value; no change is counted here.
    parameter->SetNormalizedValue(normalizedValue);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamID identifier,
                                                                 double normalizedValue, AAX_EUpdateSource)
{
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter)
        return Missing();
    // The value is stored directly, and each successful call raises the counter by one, so two
    // updates from a count of 0 make GetNumberOfChanges report 2.
    parameter->UpdateNormalizedValue(normalizedValue);
    AddChange();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID identifier)
{
    if (!mParameterManager.GetParameterByID(identifier))
        return Missing();
    // With no controller, touching a known parameter succeeds without doing anything; otherwise
    // the controller's result is returned.
    return controller ? controller->PostTouchRequest(identifier) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(AAX_CParamID identifier)
{
    if (!mParameterManager.GetParameterByID(identifier))
        return Missing();
    return controller ? controller->PostReleaseRequest(identifier) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChanges(int32_t* changes) const
{
    if (!changes)
        return AAX_ERROR_NULL_OBJECT;
    *changes = numPlugInChanges.load(std::memory_order_relaxed);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ResetFieldData(AAX_CFieldIndex, void* data, uint32_t dataSize) const
{
    // A null pointer or zero size does nothing and still succeeds.
    if (data && dataSize > 0)
        std::memset(data, 0, dataSize);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* count) const
{
    if (!count)
        return AAX_ERROR_NULL_OBJECT;
    *count = 1;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t, AAX_CTypeID* chunkId) const
{
    // The base has no valid chunk id for any index: it writes 0 when given somewhere to write it,
    // and the size, get and set calls below reject every id in the same way.
    if (chunkId)
        *chunkId = 0;
    return AAX_ERROR_INVALID_CHUNK_INDEX;
}

AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID, uint32_t* size) const
{
    if (size)
        *size = 0;
    return AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID, AAX_SPlugInChunk*) const
{
    return AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID, const AAX_SPlugInChunk*)
{
    return AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::CompareActiveChunk(const AAX_SPlugInChunk*, bool* isEqual) const
{
    // With nothing to compare, any chunk counts as equal to the active state; a null isEqual is
    // ignored.
    if (isEqual)
        *isEqual = true;
    return AAX_SUCCESS;
}
