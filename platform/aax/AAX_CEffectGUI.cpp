/*
 * Runs the effect-GUI base's lifecycle: Initialize keeps the effect parameters, and each newly
 * attached view container is filled with every parameter's state through ParameterUpdated, in
 * parameter-index order.
 */
#include "AAX_CEffectGUI.h"

#include "AAX_CString.h"
#include "AAX_IEffectParameters.h"

AAX_Result AAX_CEffectGUI::Initialize(AAX_IEffectParameters* parameters)
{
    if (!parameters)
        return AAX_ERROR_NULL_OBJECT;
    effectParameters = parameters;
    CreateViewContents();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Uninitialize()
{
    // Withdrawing the container before clearing effectParameters lets DeleteViewContainer still
    // reach the parameters.
    if (viewContainer)
        SetViewContainer(nullptr);
    effectParameters = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* container)
{
    if (!container)
    {
        DeleteViewContainer();
        viewContainer = nullptr;
        return AAX_SUCCESS;
    }
    viewContainer = container;
    CreateViewContainer();
    int32_t count = 0;
    // If the count cannot be read, the container stays attached but gets no ParameterUpdated
    // calls.
    if (effectParameters && effectParameters->GetNumberOfParameters(&count) == AAX_SUCCESS)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            AAX_CString identifier;
            if (effectParameters->GetParameterIDFromIndex(i, &identifier) == AAX_SUCCESS)
                ParameterUpdated(identifier.Get());
        }
    }
    return AAX_SUCCESS;
}
