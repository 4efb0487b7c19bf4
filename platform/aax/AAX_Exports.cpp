#include "AAX_Exports.h"

#include <exception>

// Nothing may be thrown at the host: whatever the description throws becomes one error code.
AAX_EXPORT AAX_Result ACFRegisterPlugin(AAX_ICollection* collection)
{
    if (!collection)
        return AAX_ERROR_NULL_OBJECT;
    try
    {
        return GetEffectDescriptions(collection);
    }
    catch (...)
    {
        return AAX_RESULT_UNEXPECTED_EXCEPTION;
    }
}

// The module has no components or class factories of its own beyond the effect descriptions.
AAX_EXPORT AAX_Result ACFRegisterComponent(uint32_t)
{
    return AAX_SUCCESS;
}

AAX_EXPORT AAX_Result ACFGetClassFactory(uint32_t, void** factory)
{
    if (factory)
        *factory = nullptr;
    return AAX_ERROR_NULL_OBJECT;
}

AAX_EXPORT AAX_Result ACFCanUnloadNow()
{
    return AAX_SUCCESS;
}

AAX_EXPORT AAX_Result ACFStartup()
{
    return AAX_SUCCESS;
}

AAX_EXPORT AAX_Result ACFShutdown()
{
    return AAX_SUCCESS;
}

AAX_EXPORT AAX_Result ACFGetSDKVersion(uint64_t* version)
{
    if (!version)
        return AAX_ERROR_NULL_OBJECT;
    *version = AAX_STANDIN_SDK_VERSION;
    return AAX_SUCCESS;
}
