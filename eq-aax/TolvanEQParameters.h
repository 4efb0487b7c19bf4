#pragma once

#include "IPlugBase.h"

// The AAX EQ's thirteen parameters. Processor and controller each define their own copy with Define.
namespace TolvanEQParameters
{
enum Index : int
{
    kHiPassFreq,
    kLowShelfFreq,
    kLowShelfGain,
    kLowMidFreq,
    kLowMidGain,
    kLowMidQ,
    kHiMidFreq,
    kHiMidGain,
    kHiMidQ,
    kHiShelfFreq,
    kHiShelfGain,
    kLowPassFreq,
    kGain,
    kNumParams
};

// The high-pass is off at and below its lowest frequency, the low-pass at and above its highest.
constexpr double kHiPassOffFrequency = 20.0;
constexpr double kLowPassOffFrequency = 22000.0;

void Define(IPlugBase& plug);
} // namespace TolvanEQParameters
