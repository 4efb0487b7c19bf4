#pragma once

#include "IPlugBase.h"

// The AAX compressor's nine parameters. Processor and controller each define their own copy with Define.
namespace CorvaneCompressorParameters
{
enum Index : int
{
    kInputGain,
    kThreshold,
    kRatio,
    kAttack,
    kRelease,
    kAutoRelease,
    kMakeUpGain,
    kIoMetering, // on: the level meter follows the output; off: the signal after the input gain
    kBlend,
    kNumParams
};

// The two switches are two-position parameters: every value that reaches them is 0 or 1, so this
// test, the engine's and the editor's always agree.
inline bool IsOn(double switchValue)
{
    return switchValue >= 0.5;
}

void Define(IPlugBase& plug);
} // namespace CorvaneCompressorParameters
