#pragma once

// Several update steps of a low shelf at once, for the stereo chain: under automation the low shelf
// steps every 17 samples, and the interpolation and the power of ten of one step do not depend on
// those of the steps before it. The filter ramps its control values step by step and hands the
// results over; a kernel (one per instruction set, like the pipeline's) interpolates the targets of
// every step side by side and glides through them in order.
//
// Plain data only: the kernels are compiled once per instruction set (LowShelfStepsSse2.cpp,
// LowShelfStepsAvx2.cpp, LowShelfStepsAvx512.cpp), and nothing here may be shared between those builds.
namespace tolvan::lowShelfSteps
{
// Half of a 512-sample window's steps in one call, so that the call's fixed costs (handing the filter's
// state over and back) are shared by many steps; the kernel's scratch stays at 1.5 KB.
constexpr int kMaxSteps = 16;
// A set of coefficients as the pipeline takes them, one section after the other, each with its mix
// gain: b0 b1 b2 a1 a2 1, b3 b4 b5 a4 a5 k.
constexpr int kSectionCoefficients = 5;
constexpr int kSecondSection = kSectionCoefficients + 1;
constexpr int kRowLength = 2 * kSecondSection;
constexpr int kMixGain = kRowLength - 1;
constexpr int kTableCoefficients = 2 * kSectionCoefficients;

// Where coefficient c of the low shelf's table order (b0 b1 b2 a1 a2 b3 b4 b5 a4 a5) sits in a row.
constexpr int rowSlotOf(int c)
{
    return c < kSectionCoefficients ? c : c + 1;
}

struct Batch
{
    // The rate's table of positions (kRowLength doubles each, the mix gain slots unused) and the
    // control positions, as the filter has them.
    const double* rows;
    const double* gainSteps;
    const double* gainInverseWidths;
    const double* frequencySteps;
    const double* frequencyInverseWidths;
    int numGainSteps;
    int numFrequencySteps;
    int cutOffset; // where the cut positions start

    int numSteps;  // 1 to kMaxSteps
    int numRamped; // the first steps, those that moved a control value: they reinterpolate
    // The control values after each ramped step; the entries past them repeat the last.
    alignas(64) double gains[kMaxSteps];
    alignas(64) double frequencies[kMaxSteps];
    double smoothing; // the glide's factor
    double keep;      // 1 - smoothing

    // Before the steps, and after them.
    alignas(64) double targets[kRowLength];
    alignas(64) double working[kRowLength];
    // Where the working coefficients after each step go (numSteps rows).
    double (*glided)[kRowLength];
    bool lastStepMoved; // the last step's glide changed a working value
};

using Kernel = void (*)(Batch& batch);

Kernel sse2Kernel();
Kernel avx2FmaKernel();
Kernel avx512VlKernel();
} // namespace tolvan::lowShelfSteps
