#pragma once
// Stand-in for the host's description of one effect: names, category, components and the creation
// procedures of its effect-parameters and effect-GUI objects.

#include "AAX_Enums.h"
#include "AAX_IComponentDescriptor.h"

class AAX_IEffectParameters;
class AAX_IEffectGUI;

using AAX_CCreateEffectParametersProc = AAX_IEffectParameters* (*)();
using AAX_CCreateEffectGUIProc = AAX_IEffectGUI* (*)();

class AAX_IEffectDescriptor
{
public:
    virtual ~AAX_IEffectDescriptor() = default;

    // The descriptor belongs to the effect descriptor; null when the host has none to give.
    virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
    virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
    virtual AAX_Result AddName(const char* name) = 0;
    virtual AAX_Result AddCategory(uint32_t category) = 0;
    // A creation procedure, cast to void*, under its AAX_EProcPtrID.
    virtual AAX_Result AddProcPtr(void* procPtr, int32_t procId) = 0;
};
