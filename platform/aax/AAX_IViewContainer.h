#pragma once
// Stand-in for the host's view container: the native window a plug-in view opens in, the host's
// modifier keys, and the host's handling of clicks on parameter controls.

#include "AAX.h"

// Modifier flags as the host reports them.
enum AAX_EModifiers : uint32_t
{
    AAX_eModifiers_Shift = 0x01,
    AAX_eModifiers_Control = 0x02,
    AAX_eModifiers_Option = 0x04,
    AAX_eModifiers_Command = 0x08,
    AAX_eModifiers_SecondaryButton = 0x10,
};

class AAX_IViewContainer
{
public:
    virtual ~AAX_IViewContainer() = default;

    // The native window (an HWND) the view opens in; null when there is none.
    virtual void* GetPtr() = 0;
    virtual AAX_Result GetModifiers(uint32_t* outModifiers) = 0;
    virtual AAX_Result SetViewSize(AAX_Point& inSize) = 0;
    // 0 when the host took the click itself; anything else leaves it to the plug-in.
    virtual AAX_Result HandleParameterMouseDown(AAX_CParamID paramID, uint32_t modifiers) = 0;
};
