#pragma once

// The EQ chain's recursive sections in flight together: sections are paired into groups of four
// lanes (two sections x two channels), and section j works on sample s - j at step s, so that every
// section's recursion runs alongside the others instead of waiting for the one before it.
//
// Plain data only: the kernels are compiled once per instruction set (BandPipelineSse2.cpp,
// BandPipelineAvx2.cpp with AVX2 and FMA, BandPipelineAvx512.cpp with AVX-512VL), and nothing here may
// be shared between those builds.
namespace tolvan::pipeline
{
constexpr int kLanes = 4; // section A left, section A right, section B left, section B right
constexpr int kMaxGroups = 5;
constexpr int kMaxSections = 2 * kMaxGroups;

// One pair of sections. Lanes 0-1 are the group's first section (A), lanes 2-3 its second (B), which
// is fed by A and runs one sample behind it.
struct alignas(32) Group
{
    double b0[kLanes], b1[kLanes], b2[kLanes], a1[kLanes], a2[kLanes];
    // Direct form I history: the last two inputs and outputs of each lane.
    double x1[kLanes], x2[kLanes], y1[kLanes], y2[kLanes];
    // The group's output at the last step: y, or for the mixing group x + k y in lanes 0-1.
    double out[kLanes];
    // The mixing group's mix gain in lanes 0-1; 1 in lanes 2-3.
    double k[kLanes];
};

struct Pipeline
{
    Group groups[kMaxGroups];
    int numGroups = 0;
    // The group whose section A mixes the input of the section before it back in (the low shelf's
    // x + k u), or -1.
    int mixGroup = -1;
};

// New coefficients for some lanes of a group, from the given step on.
struct CoefficientChange
{
    int step;
    int group;
    int lanes; // bit i set: lane i
    // b0 b1 b2 a1 a2, then the mix gain (for the mixing lanes; 1 for the others). The values live
    // with the caller until the kernel has run the step.
    const double* coefficients;
};

// Changes in order of their steps.
struct ChangeList
{
    const CoefficientChange* changes;
    int count;
};

// Runs steps [firstStep, endStep) of a block of numSamples stereo samples. Step s reads sample s of
// left/right into section 0 and writes the last section's result for sample s - (2 numGroups - 1).
// Lanes whose sample lies outside the block keep their history. The changes of both lists all lie
// within [firstStep, endStep); two changes of the same step touch different lanes.
//
// mixChanges change both sections of the mixing band at once: its first section (lanes 2-3 of the
// group before the mix group) from their step on, its second (lanes 0-1 of the mix group) from the
// step after, as its place one section further on asks. Their `lanes` name channels (bit 0 left, bit 1
// right), their coefficients the first section's six values and then the second's; `group` is unused.
using Kernel = void (*)(Pipeline& pipeline, double* left, double* right, int numSamples, int firstStep,
                        int endStep, ChangeList changes, ChangeList mixChanges);

// Null when the pipeline's shape has no kernel (it always has one for 1 to kMaxGroups groups).
Kernel sse2Kernel(int numGroups, int mixGroup);
Kernel avx2FmaKernel(int numGroups, int mixGroup);
Kernel avx512VlKernel(int numGroups, int mixGroup);
} // namespace tolvan::pipeline
