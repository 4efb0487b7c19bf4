#pragma once
// Stand-in for the interface through which the host drives one plug-in instance's data model:
// initialisation, parameters, the private context fields and the state chunks.

#include "AAX_Enums.h"
#include "AAX_IString.h"
#include "AAX_SPlugInChunk.h"

class AAX_IController;

class AAX_IEffectParameters
{
public:
    virtual ~AAX_IEffectParameters() = default;

    virtual AAX_Result Initialize(AAX_IController* controller) = 0;
    virtual AAX_Result Uninitialize() = 0;

    virtual AAX_Result GetNumberOfParameters(int32_t* count) const = 0;
    virtual AAX_Result GetMasterBypassParameter(AAX_IString* identifier) const = 0;
    virtual AAX_Result GetParameterIndex(AAX_CParamID identifier, int32_t* index) const = 0;
    virtual AAX_Result GetParameterIDFromIndex(int32_t index, AAX_IString* identifier) const = 0;
    virtual AAX_Result GetParameterName(AAX_CParamID identifier, AAX_IString* name) const = 0;
    virtual AAX_Result GetParameterNormalizedValue(AAX_CParamID identifier, double* value) const = 0;
    virtual AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID identifier, double* value) const = 0;
    virtual AAX_Result GetParameterNumberOfSteps(AAX_CParamID identifier, int32_t* steps) const = 0;
    virtual AAX_Result GetParameterType(AAX_CParamID identifier, AAX_EParameterType* type) const = 0;
    virtual AAX_Result GetParameterIsAutomatable(AAX_CParamID identifier, bool* automatable) const = 0;
    // A maxLength of 0 or less asks for the full text.
    virtual AAX_Result GetParameterValueString(AAX_CParamID identifier, AAX_IString* text,
                                               int32_t maxLength) const = 0;
    virtual AAX_Result GetParameterStringFromValue(AAX_CParamID identifier, double normalizedValue,
                                                   AAX_IString* text, int32_t maxLength) const = 0;
    virtual AAX_Result GetParameterValueFromString(AAX_CParamID identifier, double* normalizedValue,
                                                   const AAX_IString& text) const = 0;
    // The plug-in's own wish to change a parameter: it goes to the host as a request.
    virtual AAX_Result SetParameterNormalizedValue(AAX_CParamID identifier, double normalizedValue) = 0;
    // The host's change of a parameter.
    virtual AAX_Result UpdateParameterNormalizedValue(AAX_CParamID identifier, double normalizedValue,
                                                      AAX_EUpdateSource source) = 0;
    virtual AAX_Result TouchParameter(AAX_CParamID identifier) = 0;
    virtual AAX_Result ReleaseParameter(AAX_CParamID identifier) = 0;
    // How many changes the plug-in has seen; the host compares it to tell a modified instance.
    virtual AAX_Result GetNumberOfChanges(int32_t* changes) const = 0;

    // Fills the private data of one render-context field when the host sets up an instance.
    virtual AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t dataSize) const = 0;

    virtual AAX_Result GetNumberOfChunks(int32_t* count) const = 0;
    virtual AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const = 0;
    virtual AAX_Result GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) const = 0;
    virtual AAX_Result GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) const = 0;
    virtual AAX_Result SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk) = 0;
    virtual AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const = 0;
};
