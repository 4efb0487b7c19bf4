#pragma once
// Stand-in for the SDK's parameter manager: the effect's parameters in the order they were added,
// owned, found by identifier or index.

#include "AAX_IParameter.h"

#include <memory>
#include <vector>

class AAX_CParameterManager
{
public:
    // Takes the parameter; false (and the parameter deleted) for null or an identifier already taken.
    bool AddParameter(AAX_IParameter* parameter);
    void RemoveAllParameters() { parameters.clear(); }

    int32_t NumParameters() const { return static_cast<int32_t>(parameters.size()); }
    // Null when there is none.
    AAX_IParameter* GetParameterByID(AAX_CParamID identifier) const;
    AAX_IParameter* GetParameter(int32_t index) const;
    // -1 when there is none.
    int32_t GetParameterIndex(AAX_CParamID identifier) const;

    // Every parameter, present and later, asks this host for its changes.
    void SetAutomationController(AAX_IController* controller);

private:
    std::vector<std::unique_ptr<AAX_IParameter>> parameters;
    AAX_IController* automation = nullptr;
};
