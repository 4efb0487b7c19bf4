/*
 * Keeps parameters in a vector in the order they were added and finds them by a linear strcmp
 * scan. It shares one automation controller with every parameter it holds, including those added
 * after the controller was set.
 */
#include "AAX_CParameterManager.h"

#include <cstring>

bool AAX_CParameterManager::AddParameter(AAX_IParameter* parameter)
{
    // Ownership is taken first, so a rejected parameter is deleted on return rather than leaked.
    std::unique_ptr<AAX_IParameter> owned(parameter);
    // Duplicate identifiers are rejected, so the first match found by a lookup is the only one.
    if (!owned || GetParameterIndex(owned->Identifier()) >= 0)
        return false;
    owned->SetAutomationController(automation);
    parameters.push_back(std::move(owned));
    return true;
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID(AAX_CParamID identifier) const
{
    const int32_t index = GetParameterIndex(identifier);
    return index >= 0 ? parameters[static_cast<size_t>(index)].get() : nullptr;
}

AAX_IParameter* AAX_CParameterManager::GetParameter(int32_t index) const
{
    if (index < 0 || index >= NumParameters())
        return nullptr;
    return parameters[static_cast<size_t>(index)].get();
}

int32_t AAX_CParameterManager::GetParameterIndex(AAX_CParamID identifier) const
{
    // A null identifier matches nothing and gives -1.
    if (!identifier)
        return -1;
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        if (std::strcmp(parameters[i]->Identifier(), identifier) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void AAX_CParameterManager::SetAutomationController(AAX_IController* controller)
{
    automation = controller;
    for (auto& parameter : parameters)
        parameter->SetAutomationController(controller);
}
