/*
 * Builds test signals as one float vector per channel, and compares processed output, parameter
 * records and VST3 texts across the parts of a product. Constant and Noise make inputs.
 * ProcessInSlices feeds an input to a callable block by block and joins the outputs, so that
 * results at different block lengths can be set against expectations through ExpectNear.
 * ExpectSameParameters compares the processor's and the controller's IPlugBase parameter lists
 * field by field.
 */
#pragma once

// Signals and checks shared by the tests of the AAX products.

#include "IPlugBase.h"

#include "pluginterfaces/vst/vsttypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace aaxtest
{
using Channels = std::vector<std::vector<float>>;

inline Channels Constant(int channels, int frames, float value)
{
    return Channels(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames), value));
}

// Deterministic noise, different on each channel.
inline Channels Noise(int channels, int frames, float amplitude = 0.5f, unsigned seed = 1)
{
    Channels signal(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
    // The state carries over from one channel to the next, so each channel continues the sequence
    // rather than repeating it, while the same seed always gives the same signal.
    unsigned state = seed;
    for (auto& channel : signal)
        for (float& sample : channel)
        {
            // Unsigned arithmetic wraps modulo 2^32, so the update never overflows into undefined
            // behaviour.
            state = state * 1664525u + 1013904223u;
            // The top 24 bits divided by 8388608 (2^23) lie in [0, 2); subtracting 1 gives [-1,
            // 1), scaled by amplitude. For example, a shifted state of 8388608 gives sample 0.
            sample = amplitude * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
        }
    return signal;
}

inline void ExpectNear(const std::vector<std::vector<double>>& expected, const Channels& actual,
                       double tolerance)
{
    // The channel counts must match. Samples are then checked only up to each expected channel's
    // length, and the first mismatch stops the test with its channel and index.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t c = 0; c < expected.size(); ++c)
        for (size_t i = 0; i < expected[c].size(); ++i)
            ASSERT_NEAR(expected[c][i], actual[c][i], tolerance) << "channel " << c << " sample " << i;
}

// A VST3 text as 8-bit characters (the texts here are ASCII).
inline std::string Narrow(const Steinberg::Vst::TChar* text)
{
    std::string narrow;
    // Each UTF-16 unit is cut to its low byte, up to the terminating zero.
    for (; *text; ++text)
        narrow += static_cast<char>(*text);
    return narrow;
}
// The processor's and the controller's own copies of the parameter records define the same parameters.
inline void ExpectSameParameters(const IPlugBase& processor, const IPlugBase& controller)
{
    ASSERT_EQ(processor.NParams(), controller.NParams());
    for (int i = 0; i < processor.NParams(); ++i)
    {
        const IParam* a = processor.GetParam(i);
        const IParam* b = controller.GetParam(i);
        EXPECT_STREQ(a->GetName(), b->GetName());
        EXPECT_STREQ(a->GetLabel(), b->GetLabel());
        EXPECT_EQ(a->GetType(), b->GetType());
        EXPECT_EQ(a->GetDefault(), b->GetDefault());
        EXPECT_EQ(a->GetMin(), b->GetMin());
        EXPECT_EQ(a->GetMax(), b->GetMax());
        EXPECT_EQ(a->GetStep(), b->GetStep());
        EXPECT_EQ(a->GetCanAutomate(), b->GetCanAutomate());
        EXPECT_EQ(a->GetNDisplayTexts(), b->GetNDisplayTexts());
        // This is an assertion rather than an expectation, so the loop below never indexes points
        // that the controller lacks.
        ASSERT_EQ(a->GetNMappingPoints(), b->GetNMappingPoints());
        for (int p = 0; p < a->GetNMappingPoints(); ++p)
        {
            EXPECT_EQ(a->GetMappingPoint(p)->normalised, b->GetMappingPoint(p)->normalised);
            EXPECT_EQ(a->GetMappingPoint(p)->plain, b->GetMappingPoint(p)->plain);
        }
    }
}

// The input in consecutive blocks of the given length through process, outputs joined.
template <typename Process>
Channels ProcessInSlices(const Channels& input, size_t sliceLength, Process process)
{
    Channels joined(input.size());
    // The first channel's length sets the slicing. With 10 frames and a slice length of 4, process
    // sees blocks [0,4), [4,8) and [8,10), and the last block is shorter.
    for (size_t start = 0; start < input[0].size(); start += sliceLength)
    {
        const size_t end = std::min(input[0].size(), start + sliceLength);
        Channels slice(input.size());
        for (size_t c = 0; c < input.size(); ++c)
            slice[c].assign(input[c].begin() + static_cast<long>(start),
                            input[c].begin() + static_cast<long>(end));
        // The output must have at least as many channels as the input; its length per block may
        // differ from the slice length and is appended as it comes.
        const Channels out = process(slice);
        for (size_t c = 0; c < input.size(); ++c)
            joined[c].insert(joined[c].end(), out[c].begin(), out[c].end());
    }
    return joined;
}
} // namespace aaxtest
