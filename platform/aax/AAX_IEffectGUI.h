#pragma once
// Stand-in for the interface through which the host drives one plug-in instance's GUI.

#include "AAX.h"

class AAX_IEffectParameters;
class AAX_IViewContainer;

class AAX_IEffectGUI
{
public:
    virtual ~AAX_IEffectGUI() = default;

    virtual AAX_Result Initialize(AAX_IEffectParameters* effectParameters) = 0;
    virtual AAX_Result Uninitialize() = 0;
    // Null withdraws the container.
    virtual AAX_Result SetViewContainer(AAX_IViewContainer* viewContainer) = 0;
    virtual AAX_Result GetViewSize(AAX_Point* size) const = 0;
    virtual AAX_Result ParameterUpdated(AAX_CParamID identifier) = 0;
    virtual AAX_Result SetControlHighlightInfo(AAX_CParamID identifier, bool highlighted, int32_t color) = 0;
};
