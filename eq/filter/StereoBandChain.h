#pragma once

#include "BandPipeline.h"
#include "CFilter.h"
#include "InstructionSets.h"

namespace tolvan
{
// Runs the EQ's six bands over a stereo pair in one pass: the two channels and successive sections
// of the chain sit in the lanes of vector registers and work on successive samples at once, so their
// recursions overlap instead of waiting for each other. The arithmetic is that of the bands' own
// process, regrouped for the shorter dependency chains (and fused multiply-adds where the processor
// has them), so the output agrees with running the twelve filters one after another to within
// rounding. Update steps, ramps and glides happen at exactly the same samples.
class StereoBandChain
{
public:
    static constexpr int kNumBands = 6;
    // The chain's band layouts in processing order: high-pass, two bells, high shelf, low shelf, low-pass.
    static constexpr std::int16_t kLayouts[kNumBands] = {
        CFilter::kLayoutBiquadFirstOrder, CFilter::kLayoutBiquad,          CFilter::kLayoutBiquad,
        CFilter::kLayoutBiquad,           CFilter::kLayoutTwoBiquadsMixed, CFilter::kLayoutBiquadFirstOrder};

    // The pipeline's state and the coefficient changes gathered ahead of it: about 15 KB, better
    // kept with the engine than put on the audio thread's stack at every block.
    struct Workspace
    {
        static constexpr int kWindow = 128; // samples of update steps gathered at a time
        // At most one update per 17 samples on the low shelf, and one left over from the window before.
        static constexpr int kCapacity = 2 * pipeline::kMaxSections * (kWindow / 16 + 2);

        pipeline::Pipeline pipeline;
        pipeline::CoefficientChange changes[kCapacity];
    };

    // Audio thread. bands[k][c] is band k of the chain on channel c. A band bypassed on both channels
    // is skipped and left untouched, as its own process would leave it. Answers false, having
    // filtered nothing, when the pair cannot run together (a band bypassed on one channel only,
    // another layout); the caller then runs the filters one by one.
    static bool process(CFilter* const (&bands)[kNumBands][2], double* left, double* right, int numSamples,
                        Workspace& workspace);
    // The same with a workspace on the stack.
    static bool process(CFilter* const (&bands)[kNumBands][2], double* left, double* right, int numSamples);

    // The vector code that process runs: picked once from what the processor has.
    using InstructionSet = ardixPluginSuite::simd::InstructionSet;
    static InstructionSet instructionSet();
    static const char* instructionSetName();
    // For tests and benchmarks: runs the given code from now on. False (and no change) when the
    // processor lacks it.
    static bool useInstructionSet(InstructionSet set);
};
} // namespace tolvan
