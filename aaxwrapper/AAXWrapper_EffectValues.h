#pragma once
// What a product tells the wrapper about itself: the values of its AAX effect description and the
// class of its VST3-style processor. Each AAX module defines AAXWrapper_GetEffectValues once.

#include "AAX.h"

#include "pluginterfaces/base/funknown.h"

#include <cstdint>

struct AAXWrapper_EffectValues
{
    static constexpr int kMaxConfigurations = 2;

    // Long to short, separated by "\n".
    const char* names;
    uint32_t category;
    AAX_CTypeID productId;
    // The k-th channel configuration gets the k-th ids; configurations beyond them get 'none'.
    AAX_CTypeID nativeTypeIds[kMaxConfigurations];
    AAX_CTypeID audioSuiteTypeIds[kMaxConfigurations];
    const char* midiInputName;
    const char* midiOutputName;
    // Reverse-domain form: a maker part, "aax", a product part.
    const char* effectId;
    // The processor class in the module's own plug-in factory.
    Steinberg::FUID processorClass;
    // Tokens "<inputs>-<outputs>" separated by blanks.
    const char* channelConfigurations = "1-1 2-2";
    const char* manufacturerName = "Quorindal";
    AAX_CTypeID manufacturerId = AAX_FourCharCode("QRDL");
    uint32_t packageVersion = 0x00010100;
    // Declares the MIDI input and output nodes; for products with event buses (neither deliverable).
    bool wantsMidiNodes = false;
};

// Defined by the product's module.
const AAXWrapper_EffectValues& AAXWrapper_GetEffectValues();
