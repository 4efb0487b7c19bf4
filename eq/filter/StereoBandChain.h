#pragma once

#include "CFilter.h"

namespace tolvan
{
// Runs the EQ's six bands over a stereo pair in one pass per sample: the two channels sit in the
// two lanes of one vector register, and each band's section arithmetic is the very one its own
// process does, in the same order, so the output is bit for bit that of running the twelve filters
// one after another. Doing all bands per sample lets the processor overlap their recursions.
class StereoBandChain
{
public:
    static constexpr int kNumBands = 6;
    // The chain's band layouts in processing order: high-pass, two bells, high shelf, low shelf, low-pass.
    static constexpr std::int16_t kLayouts[kNumBands] = {
        CFilter::kLayoutBiquadFirstOrder, CFilter::kLayoutBiquad,          CFilter::kLayoutBiquad,
        CFilter::kLayoutBiquad,           CFilter::kLayoutTwoBiquadsMixed, CFilter::kLayoutBiquadFirstOrder};

    // Audio thread. bands[k][c] is band k of the chain on channel c. Answers false, having filtered
    // nothing, when the pair cannot run together (a band bypassed, another layout, no vector unit);
    // the caller then runs the filters one by one.
    static bool process(CFilter* const (&bands)[kNumBands][2], double* left, double* right, int numSamples);
};
} // namespace tolvan
