#pragma once
// The AAX host's view container around a stand-in host window: it hands out the window and records the
// sizes the plug-in asks for.

#include "AAX_IViewContainer.h"

#include <windows.h>

#include <vector>

class HostContainer : public AAX_IViewContainer
{
public:
    explicit HostContainer(HWND window) : window(window) {}
    void* GetPtr() override { return window; }
    AAX_Result GetModifiers(uint32_t* modifiers) override
    {
        *modifiers = 0;
        return AAX_SUCCESS;
    }
    AAX_Result SetViewSize(AAX_Point& size) override
    {
        sizes.push_back(size);
        return AAX_SUCCESS;
    }
    AAX_Result HandleParameterMouseDown(AAX_CParamID, uint32_t) override { return 1; }

    HWND window;
    std::vector<AAX_Point> sizes;
};
