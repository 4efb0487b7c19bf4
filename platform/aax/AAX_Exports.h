#pragma once
// Stand-in for the module entry points of the AAX SDK library. A module defines GetEffectDescriptions;
// AAX_Exports.cpp, compiled into every module, turns it into the exported entries the host calls.

#include "AAX_ICollection.h"

#define AAX_EXPORT extern "C" __attribute__((visibility("default")))

// The module's description of its effects; may throw (the registration entry catches it).
AAX_Result GetEffectDescriptions(AAX_ICollection* collection);

// The version this stand-in reports as its SDK version.
constexpr uint64_t AAX_STANDIN_SDK_VERSION = 0x0002000000000000ULL;

AAX_EXPORT AAX_Result ACFRegisterPlugin(AAX_ICollection* collection);
AAX_EXPORT AAX_Result ACFRegisterComponent(uint32_t componentIndex);
AAX_EXPORT AAX_Result ACFGetClassFactory(uint32_t classIndex, void** factory);
AAX_EXPORT AAX_Result ACFCanUnloadNow();
AAX_EXPORT AAX_Result ACFStartup();
AAX_EXPORT AAX_Result ACFShutdown();
AAX_EXPORT AAX_Result ACFGetSDKVersion(uint64_t* version);

// The host's view of the entries, for dlsym.
using ACFRegisterPluginProc = AAX_Result (*)(AAX_ICollection*);
using ACFStartupProc = AAX_Result (*)();
using ACFShutdownProc = AAX_Result (*)();
using ACFCanUnloadNowProc = AAX_Result (*)();
using ACFGetSDKVersionProc = AAX_Result (*)(uint64_t*);
