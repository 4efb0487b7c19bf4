#include "AAX_CEffectParameters.h"

#include "AAX_IController.h"

#include <cstring>

namespace
{
AAX_Result Missing()
{
    return AAX_ERROR_INVALID_PARAMETER_ID;
}
} // namespace

AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* hostController)
{
    if (!hostController)
        return AAX_ERROR_NULL_OBJECT;
    controller = hostController;
    mParameterManager.SetAutomationController(hostController);
    return EffectInit();
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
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
    identifier->Set(mParameterManager.GetParameterByID(kMasterBypassID) ? kMasterBypassID : "");
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIndex(AAX_CParamID identifier, int32_t* index) const
{
    if (!index)
        return AAX_ERROR_NULL_OBJECT;
    *index = mParameterManager.GetParameterIndex(identifier);
    return *index >= 0 ? AAX_SUCCESS : Missing();
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex(int32_t index, AAX_IString* identifier) const
{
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
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!name)
        return AAX_ERROR_NULL_OBJECT;
    if (!parameter)
        return Missing();
    name->Set(parameter->Name().Get());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID identifier, double* value) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!value)
        return AAX_ERROR_NULL_OBJECT;
    if (!parameter)
        return Missing();
    *value = parameter->GetNormalizedValue();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue(AAX_CParamID identifier,
                                                                     double* value) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!value)
        return AAX_ERROR_NULL_OBJECT;
    if (!parameter)
        return Missing();
    *value = parameter->GetNormalizedDefaultValue();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps(AAX_CParamID identifier, int32_t* steps) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!steps)
        return AAX_ERROR_NULL_OBJECT;
    if (!parameter)
        return Missing();
    *steps = static_cast<int32_t>(parameter->GetNumberOfSteps());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterType(AAX_CParamID identifier, AAX_EParameterType* type) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!type)
        return AAX_ERROR_NULL_OBJECT;
    if (!parameter)
        return Missing();
    *type = parameter->GetType();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIsAutomatable(AAX_CParamID identifier, bool* automatable) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!automatable)
        return AAX_ERROR_NULL_OBJECT;
    if (!parameter)
        return Missing();
    *automatable = parameter->Automatable();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterValueString(AAX_CParamID identifier, AAX_IString* text,
                                                          int32_t maxLength) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!text)
        return AAX_ERROR_NULL_OBJECT;
    if (!parameter)
        return Missing();
    // A positive limit asks for the short form; none for the full one.
    AAX_CString value;
    const bool made =
        maxLength > 0 ? parameter->GetValueString(maxLength, &value) : parameter->GetValueString(&value);
    if (made)
        text->Set(value.Get());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterStringFromValue(AAX_CParamID identifier, double normalizedValue,
                                                              AAX_IString* text, int32_t maxLength) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!text)
        return AAX_ERROR_NULL_OBJECT;
    if (!parameter)
        return Missing();
    AAX_CString value;
    if (parameter->GetNormalizedValueString(normalizedValue, maxLength, &value))
        text->Set(value.Get());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterValueFromString(AAX_CParamID identifier,
                                                              double* normalizedValue,
                                                              const AAX_IString& text) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!normalizedValue)
        return AAX_ERROR_NULL_OBJECT;
    if (!parameter)
        return Missing();
    if (!parameter->GetNormalizedValueFromString(AAX_CString(text.Get()), normalizedValue))
        return Missing();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID identifier, double normalizedValue)
{
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter)
        return Missing();
    parameter->SetNormalizedValue(normalizedValue);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamID identifier,
                                                                 double normalizedValue, AAX_EUpdateSource)
{
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter)
        return Missing();
    parameter->UpdateNormalizedValue(normalizedValue);
    AddChange();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID identifier)
{
    if (!mParameterManager.GetParameterByID(identifier))
        return Missing();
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
    if (isEqual)
        *isEqual = true;
    return AAX_SUCCESS;
}
