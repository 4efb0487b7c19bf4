/*
 * Sets up the nine compressor parameters on the given plug: names, defaults, ranges, steps and
 * units, plus the display texts of the two switches. Processor and controller each call Define, so
 * both hold the same definitions.
 */
#include "CorvaneCompressorParameters.h"

#include "CorvaneCompressorProduct.h"

namespace CorvaneCompressorParameters
{
namespace
{
// A parameter added to the enum without changing the product's count stops the build.
static_assert(kNumParams == CorvaneCompressorProduct::kNumParams, "one definition per parameter");

void DefineSwitch(IParam* param, const char* name, bool defaultOn)
{
    param->InitBool(name, defaultOn);
    param->SetDisplayText(0, "off");
    param->SetDisplayText(1, "on");
}
} // namespace

void Define(IPlugBase& plug)
{
    plug.GetParam(kInputGain)->InitDouble("InputGain", 0.0, -18.0, 18.0, 0.1, "dB");
    plug.GetParam(kThreshold)->InitDouble("Threshold", -10.0, -50.0, -10.0, 0.5, "dB");

    // The ratios printed around the knob, each at its knob position.
    IParam* ratio = plug.GetParam(kRatio);
    ratio->InitDouble("Ratio", 1.5, 1.5, 50.0, 0.02, "");
    // Pairs of knob position and ratio: for example, 0.6 on the knob is paired with a ratio of 5.
    const double ratioPoints[][2] = {{0.0, 1.5}, {0.2, 2.0},  {0.4, 3.0},
                                     {0.6, 5.0}, {0.8, 10.0}, {1.0, 50.0}};
    for (const auto& point : ratioPoints)
        ratio->AddMappingPoint(point[0], point[1]);

    plug.GetParam(kAttack)->InitDouble("Attack", 0.5, 0.0, 1.0, 0.01, "s");
    plug.GetParam(kRelease)->InitDouble("Release", 1.0, 0.1, 4.0, 0.02, "s");
    DefineSwitch(plug.GetParam(kAutoRelease), "AutoRelease", true);
    plug.GetParam(kMakeUpGain)->InitDouble("MakeUpGain", 0.0, 0.0, 40.0, 0.05, "dB");
    DefineSwitch(plug.GetParam(kIoMetering), "I/O Metering", false);
    plug.GetParam(kBlend)->InitDouble("Blend", 100.0, 0.0, 100.0, 1.0, "");

    // Only I/O Metering is kept out of automation.
    plug.GetParam(kIoMetering)->SetCanAutomate(false);
}
} // namespace CorvaneCompressorParameters
