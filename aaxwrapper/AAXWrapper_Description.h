#pragma once
// The effect description a module gives the AAX host, and the creation procedures it registers.

#include "AAXWrapper_EffectValues.h"

#include "AAX_ICollection.h"

#include "pluginterfaces/base/ipluginbase.h"

class AAX_IEffectParameters;
class AAX_IEffectGUI;

// One AAX component: every field starts at its Init value.
struct AAXComponentSetup
{
    static constexpr int32_t kMaxExtraInputMidi = 15;
    static constexpr int32_t kMaxAuxOutputs = 32;

    bool wantsGlobalMidi;
    const char* globalMidiName;
    uint32_t globalMidiMask;
    bool wantsInputMidi;
    const char* inputMidiName;
    uint32_t inputMidiMask;
    int32_t extraInputMidiCount;
    bool wantsOutputMidi;
    const char* outputMidiName;
    uint32_t outputMidiMask;
    bool wantsTransport;
    const char* transportName; // not read: the transport node is always "Transport"
    int32_t meterCount;
    const AAX_CTypeID* meterIds;
    uint32_t hybridInputStem;
    uint32_t hybridOutputStem;
    int32_t auxOutputCount;
    const char* auxOutputNames[kMaxAuxOutputs];
    uint32_t auxOutputStems[kMaxAuxOutputs];
    uint32_t inputStem;
    uint32_t outputStem;
    bool setProperty151;
    bool canBypass;
    AAX_CTypeID manufacturerId;
    AAX_CTypeID productId;
    AAX_CTypeID nativeTypeId;
    AAX_CTypeID audioSuiteTypeId;
    bool omitProperty304;
    int32_t property56;

    void Init();
};

// The stem format for a channel count (none beyond 8 channels).
uint32_t AAXWrapper_StemFormatForChannels(int32_t channels);

// The OR of the results of the calls made.
AAX_Result DescribeAAXComponent(AAX_IEffectDescriptor* effect, const AAXComponentSetup& setup);
// Registers the product's effect; 0, -20004 without a descriptor, or the OR of the failed calls' codes
// (the effect is then not added).
AAX_Result GetEffectDescriptions(AAX_ICollection* collection, const AAXWrapper_EffectValues& values);

// The creation procedures, registered as procedures 0 and 1.
AAX_IEffectParameters* CreateEffectParameters();
AAX_IEffectGUI* CreateEffectGUI();

// What CreateEffectParameters does with the module's factory, for any factory: adopts the factory
// reference; null when the processor cannot be made or hosted, or memory runs out. Releases what it made
// on every failure and throws nothing.
AAX_IEffectParameters* AAXWrapper_CreateEffectParameters(Steinberg::IPluginFactory* factory,
                                                         const Steinberg::FUID& processorClass,
                                                         AAX_CTypeID pluginId);
