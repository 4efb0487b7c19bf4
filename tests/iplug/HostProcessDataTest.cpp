/*
 * Checks how HostProcessData lays out buses for an effect. prepare sizes its input and output bus
 * arrays from the effect's audio buses and sets the requested sample size. With a block size of 16
 * it owns zeroed, separate buffers for every channel. With a block size of 0 it owns nothing and
 * leaves the channel pointers null for setChannelBuffer to fill. The setters check direction, bus,
 * channel and the prepared sample size. A refused prepare, like unprepare, leaves the object with
 * no buses.
 */
#include "vst3/HostProcessData.h"
#include "vst3/AudioEffect.h"

#include <gtest/gtest.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// One stereo input bus, a stereo main output and a mono auxiliary output: 1 input bus with 2
// channels and 2 output buses with 3 channels in all.
struct TwoInThreeOut : AudioEffect
{
    TwoInThreeOut()
    {
        addAudioInput(u"In", SpeakerArr::kStereo);
        addAudioOutput(u"Out", SpeakerArr::kStereo);
        addAudioOutput(u"Aux", SpeakerArr::kMono, kAux);
    }
};
} // namespace

TEST(HostProcessDataTest, PointerArraysOnlyWithoutSamples)
{
    IPtr<TwoInThreeOut> effect = owned(new TwoInThreeOut);
    HostProcessData data;
    ASSERT_TRUE(data.prepare(*effect, 0, kSample32));
    EXPECT_FALSE(data.ownsSampleMemory());
    ASSERT_EQ(data.numInputs, 1);
    ASSERT_EQ(data.numOutputs, 2);
    EXPECT_EQ(data.inputs[0].numChannels, 2);
    EXPECT_EQ(data.outputs[0].numChannels, 2);
    EXPECT_EQ(data.outputs[1].numChannels, 1);
    EXPECT_EQ(data.inputs[0].channelBuffers32[1], nullptr);
    EXPECT_EQ(data.symbolicSampleSize, kSample32);

    float left[4] = {};
    EXPECT_TRUE(data.setChannelBuffer(kOutput, 1, 0, left));
    EXPECT_EQ(data.outputs[1].channelBuffers32[0], left);
    // Output bus 1 is mono, so channel 1 is out of range; input bus 1 does not exist at all.
    EXPECT_FALSE(data.setChannelBuffer(kOutput, 1, 1, left));
    EXPECT_FALSE(data.setChannelBuffer(kInput, 1, 0, left));
    EXPECT_FALSE(data.setChannelBuffer64(kInput, 0, 0, nullptr)); // prepared for 32 bits
}

TEST(HostProcessDataTest, OwnsZeroedSamplesWhenAsked)
{
    IPtr<TwoInThreeOut> effect = owned(new TwoInThreeOut);
    HostProcessData data;
    ASSERT_TRUE(data.prepare(*effect, 16, kSample64));
    EXPECT_TRUE(data.ownsSampleMemory());
    EXPECT_EQ(data.symbolicSampleSize, kSample64);
    for (int32 bus = 0; bus < data.numOutputs; ++bus)
        for (int32 c = 0; c < data.outputs[bus].numChannels; ++c)
        {
            ASSERT_NE(data.outputs[bus].channelBuffers64[c], nullptr);
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(data.outputs[bus].channelBuffers64[c][i], 0.0);
        }
    // Each channel gets its own block of samples rather than one shared buffer.
    EXPECT_NE(data.inputs[0].channelBuffers64[0], data.inputs[0].channelBuffers64[1]);
}

TEST(HostProcessDataTest, RefusesUnknownSampleSizeAndUnprepares)
{
    IPtr<TwoInThreeOut> effect = owned(new TwoInThreeOut);
    HostProcessData data;
    // Sample size 2 is neither kSample32 nor kSample64, and a negative block size is refused too;
    // after both refusals no bus array exists.
    EXPECT_FALSE(data.prepare(*effect, 0, 2));
    EXPECT_FALSE(data.prepare(*effect, -1, kSample32));
    EXPECT_EQ(data.numInputs, 0);
    EXPECT_EQ(data.inputs, nullptr);

    ASSERT_TRUE(data.prepare(*effect, 8, kSample32));
    data.unprepare();
    EXPECT_EQ(data.numOutputs, 0);
    EXPECT_EQ(data.outputs, nullptr);
    EXPECT_FALSE(data.ownsSampleMemory());
}
