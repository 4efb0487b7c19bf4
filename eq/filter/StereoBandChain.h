#pragma once

#include "BandPipeline.h"
#include "CFilter.h"
#include "InstructionSets.h"
#include "LowShelfSteps.h"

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

    // The pipeline's state and the coefficient changes gathered ahead of it: about 40 KB, better
    // kept with the engine than put on the audio thread's stack at every block.
    struct Workspace
    {
        // Samples of update steps gathered at a time: a whole block of the usual sizes, so that the
        // kernel runs through it in one go.
        static constexpr int kWindow = 512;
        // The most update steps of one filter within a window: one per 17 samples on the low shelf,
        // one per 257 on the other bands.
        static constexpr int kMaxShelfSteps = kWindow / (CFilter::kLowShelfUpdatePeriod + 1) + 1;
        static constexpr int kMaxBandSteps = kWindow / (CFilter::kUpdatePeriod + 1) + 1;
        // Each step of each channel's filter leaves a row of coefficients.
        static constexpr int kRowsPerWindow = 2 * (kMaxShelfSteps + (kNumBands - 1) * kMaxBandSteps);
        // A change per section and channel of each step, and those left over from the window before
        // (the last steps' changes reach up to a section per sample past the window).
        static constexpr int kMaxLeftOver = 2 * pipeline::kMaxSections;
        static constexpr int kMixCapacity = 2 * kMaxShelfSteps + kMaxLeftOver;
        static constexpr int kCapacity =
            2 * 2 * (kMaxShelfSteps + (kNumBands - 1) * kMaxBandSteps) + kMaxLeftOver;

        pipeline::Pipeline pipeline;
        // The changes gathered for the kernel, in two lists: the low shelf's when its channels step
        // together, in order of their steps and both sections at once, and the others.
        pipeline::CoefficientChange changes[kCapacity];
        pipeline::CoefficientChange mixChanges[kMixCapacity];
        // The update steps of a band's two channels, taken together.
        lowShelfSteps::Batch batches[2];
        // The coefficients the changes point to: after each update step of a window, and of the
        // window before (whose last changes may apply in this one).
        double rows[2][kRowsPerWindow][lowShelfSteps::kRowLength];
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
