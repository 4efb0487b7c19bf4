/*
 * Declares the base that answers a host's parameter calls for an effect. Parameters live in
 * mParameterManager, which a subclass fills and which owns them; the host controller is shared
 * with every parameter for automation and cleared by Uninitialize. Updates made through
 * UpdateParameterNormalizedValue, and any AddChange call by a subclass, raise an atomic change
 * counter, and the chunk calls give default answers that a subclass can override.
 */
#pragma once
// Stand-in for the SDK's base of an effect-parameters object: the parameter manager, the host
// controller, the change counter, one chunk, and the default answers. Initialize stores the controller
// and then calls EffectInit, the subclass's set-up.

#include "AAX_CParameterManager.h"
#include "AAX_IEffectParameters.h"

#include <atomic>

class AAX_CEffectParameters : public AAX_IEffectParameters
{
public:
    // The identifier that names the master bypass parameter when one is registered under it.
    static constexpr const char* kMasterBypassID = "MasterBypassID";

    AAX_CEffectParameters() = default;
    ~AAX_CEffectParameters() override = default;
    // Copying is deleted: the object owns its parameters through the manager and holds an atomic
    // counter.
    AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
    AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;

    // A null controller gives AAX_ERROR_NULL_OBJECT and EffectInit is not called; otherwise
    // EffectInit's result is returned.
    AAX_Result Initialize(AAX_IController* controller) override;
    AAX_Result Uninitialize() override;

    AAX_Result GetNumberOfParameters(int32_t* count) const override;
    // Succeeds with an empty identifier when no bypass parameter is registered.
    AAX_Result GetMasterBypassParameter(AAX_IString* identifier) const override;
    AAX_Result GetParameterIndex(AAX_CParamID identifier, int32_t* index) const override;
    AAX_Result GetParameterIDFromIndex(int32_t index, AAX_IString* identifier) const override;
    AAX_Result GetParameterName(AAX_CParamID identifier, AAX_IString* name) const override;
    AAX_Result GetParameterNormalizedValue(AAX_CParamID identifier, double* value) const override;
    AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID identifier, double* value) const override;
    AAX_Result GetParameterNumberOfSteps(AAX_CParamID identifier, int32_t* steps) const override;
    AAX_Result GetParameterType(AAX_CParamID identifier, AAX_EParameterType* type) const override;
    AAX_Result GetParameterIsAutomatable(AAX_CParamID identifier, bool* automatable) const override;
    AAX_Result GetParameterValueString(AAX_CParamID identifier, AAX_IString* text,
                                       int32_t maxLength) const override;
    AAX_Result GetParameterStringFromValue(AAX_CParamID identifier, double normalizedValue, AAX_IString* text,
                                           int32_t maxLength) const override;
    AAX_Result GetParameterValueFromString(AAX_CParamID identifier, double* normalizedValue,
                                           const AAX_IString& text) const override;
    // The two setters differ: Set goes through the parameter's set path, which may post to the
    // host, while Update stores the value and counts a change; the update source is ignored.
    AAX_Result SetParameterNormalizedValue(AAX_CParamID identifier, double normalizedValue) override;
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID identifier, double normalizedValue,
                                              AAX_EUpdateSource source) override;
    // Both check the identifier first, then forward to the controller only if one is set.
    AAX_Result TouchParameter(AAX_CParamID identifier) override;
    AAX_Result ReleaseParameter(AAX_CParamID identifier) override;
    AAX_Result GetNumberOfChanges(int32_t* changes) const override;

    // Zero-fills the field's data.
    AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t dataSize) const override;

    // One chunk; the subclass supplies it.
    AAX_Result GetNumberOfChunks(int32_t* count) const override;
    // In the base these return error codes for every index or id.
    AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const override;
    AAX_Result GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) const override;
    AAX_Result GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) const override;
    AAX_Result SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk) override;
    AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const override;

    // Null before Initialize and after Uninitialize.
    AAX_IController* Controller() const { return controller; }

protected:
    // Subclass set-up; when it runs, the controller is already stored and passed to the
    // parameters.
    virtual AAX_Result EffectInit() { return AAX_SUCCESS; }
    // Atomic, so it can be raised and read without a lock.
    void AddChange() { numPlugInChanges.fetch_add(1, std::memory_order_relaxed); }

    // Protected so a subclass can add its parameters; the manager owns them and deletes them.
    AAX_CParameterManager mParameterManager;

private:
    AAX_IController* controller = nullptr;
    // Counts UpdateParameterNormalizedValue calls that found their parameter, plus any AddChange
    // call by a subclass.
    std::atomic<int32_t> numPlugInChanges{0};
};
