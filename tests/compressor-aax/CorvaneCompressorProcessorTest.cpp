/*
 * Drives the AAX compressor processor through a CompressorHost and compares its output with
 * ReferenceOutput, an engine set and settled by hand, to within 1e-6. SetUp prepares each test's
 * host at 48 kHz with 512-sample blocks. Parameters are set before audio, so they must reach the
 * engine already settled. Beyond sound, the tests cover meter timing and the 40 ms meter messages
 * to the controller, bypass, mono and unconnected inputs, 64-bit buffers, block slicing,
 * non-finite input, allocation while processing, and the layout and round trip of the saved state.
 */
#include "CorvaneCompressorTestSupport.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace compaaxtest;

namespace
{
constexpr double kRate = 48000.0;
constexpr int32 kBlock = 512;

class CorvaneCompressorProcessorTest : public ::testing::Test
{
protected:
    // ASSERT in SetUp stops the test before any body runs against an unprepared host.
    void SetUp() override { ASSERT_TRUE(comp.host.Setup(kRate, kBlock)); }

    CompressorHost comp;
};

TEST_F(CorvaneCompressorProcessorTest, NamesItsControllerClass)
{
    TUID cid;
    ASSERT_EQ(kResultOk, comp.host.component->getControllerClassId(cid));
    EXPECT_EQ(0, std::memcmp(cid, CorvaneCompressorProduct::kControllerClassId, sizeof(TUID)));
}

TEST_F(CorvaneCompressorProcessorTest, DefaultsReachTheEngine)
{
    // These are the engine's values straight after Setup with no parameter set, and Settings{}
    // must hold the same defaults for the output comparison below to pass.
    const corvane::CComp& engine = comp.Processor().GetEngine();
    EXPECT_EQ(-10.0, engine.getThreshold());
    EXPECT_EQ(1.5, engine.getRatio());
    EXPECT_EQ(0.5, engine.getAttack());
    EXPECT_EQ(1.0, engine.getRelease());
    EXPECT_TRUE(engine.getAutoRelease());
    EXPECT_EQ(0.0, engine.getMakeUpGain());

    const Channels input = Noise(2, 3000, 0.9f);
    ExpectNear(ReferenceOutput(kRate, Settings{}, input), comp.host.Process(input), 1e-6);
}

// Every parameter reaches the engine, the blend as its 0..1 share; settings made before the first block
// apply from its first sample.
TEST_F(CorvaneCompressorProcessorTest, SettingsReachTheEngineSettled)
{
    struct Case
    {
        const char* what;
        // Plain values in parameter index order: input gain, threshold, ratio, attack, release,
        // auto release, make-up gain, I/O metering, blend, as kVst3Ids lists them.
        double values[params::kNumParams];
        // The same settings as the engine holds them: auto release becomes a bool from 0 or 1, and
        // blend is divided by 100, so 50 becomes 0.5.
        Settings engine;
    };
    const Case cases[] = {
        {"compressing",
         {6.0, -40.0, 5.0, 0.2, 0.5, 0.0, 12.0, 1.0, 100.0},
         {6.0, -40.0, 5.0, 0.2, 0.5, false, 12.0, true, 1.0}},
        {"half blend",
         {0.0, -30.0, 10.0, 0.5, 1.0, 1.0, 0.0, 0.0, 50.0},
         {0.0, -30.0, 10.0, 0.5, 1.0, true, 0.0, false, 0.5}},
        {"dry",
         {0.0, -50.0, 50.0, 0.0, 0.1, 1.0, 20.0, 0.0, 0.0},
         {0.0, -50.0, 50.0, 0.0, 0.1, true, 20.0, false, 0.0}},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh host, because the fixture's host would carry envelope state from
        // the previous case, and the settings must be in place before the first block.
        CompressorHost fresh;
        ASSERT_TRUE(fresh.host.Setup(kRate, kBlock));
        for (int i = 0; i < params::kNumParams; ++i)
            fresh.Set(i, c.values[i]);
        const Channels input = Noise(2, 4000, 0.9f);
        const Channels output = fresh.host.Process(input);
        ExpectNear(ReferenceOutput(kRate, c.engine, input), output, 1e-6);
        EXPECT_EQ(c.engine.autoRelease, fresh.Processor().GetEngine().getAutoRelease()) << c.what;
    }
}

TEST_F(CorvaneCompressorProcessorTest, MetersRestBeforeAudioAndTickEvery512Samples)
{
    const corvane::CComp& engine = comp.Processor().GetEngine();
    // Before any audio the level meter rests at 0 and the gain reduction meter at 1, which means
    // no reduction.
    EXPECT_EQ(0.0, engine.getLevelMeter());
    EXPECT_EQ(1.0, engine.getGainReductionMeter());

    comp.Set(params::kThreshold, -50.0);
    comp.Set(params::kRatio, 10.0);
    // 511 samples fall one short of the 512-sample tick, so the reduction meter has not moved; the
    // single sample that follows completes the tick.
    comp.host.Process(Constant(2, 511, 0.9f));
    EXPECT_EQ(1.0, engine.getGainReductionMeter());
    comp.host.Process(Constant(2, 1, 0.9f));
    EXPECT_LT(engine.getGainReductionMeter(), 1.0);
    EXPECT_GT(engine.getLevelMeter(), 0.9);
}

TEST_F(CorvaneCompressorProcessorTest, SendsBothMetersEvery40Milliseconds)
{
    // Pump(40) advances the framework host by 40 ms, which is enough for one meter message to
    // reach the controller, as the expectations that follow rely on.
    aaxtest::FrameworkPluginHost::Pump(40); // before any audio: no signal, no reduction
    EXPECT_EQ(0.0, comp.Controller().GetLevelMeterValue());
    EXPECT_EQ(1.0, comp.Controller().GetGainReductionMeterValue());

    comp.Set(params::kThreshold, -50.0);
    comp.Set(params::kRatio, 10.0);
    comp.host.Process(Noise(2, 2048, 0.9f));
    const corvane::CComp& engine = comp.Processor().GetEngine();
    aaxtest::FrameworkPluginHost::Pump(40);
    // The controller shows what the engine measured, within the meters' scales.
    EXPECT_EQ(std::clamp(engine.getLevelMeter(), 0.0, 1.0), comp.Controller().GetLevelMeterValue());
    EXPECT_EQ(std::clamp(engine.getGainReductionMeter(), 0.0, 1.0),
              comp.Controller().GetGainReductionMeterValue());
    // A meter below 0.9 shows real reduction, so the clamped values compared above are not just
    // the rest values.
    EXPECT_LT(engine.getGainReductionMeter(), 0.9);

    // Bypassed, the engine stands still and repeats its meters; the controller shows them at rest.
    const double level = engine.getLevelMeter();
    comp.host.SetBypass(true);
    const Channels input = Noise(2, 2048, 0.1f, 7);
    // Bypass must pass the input bit for bit.
    EXPECT_EQ(input, comp.host.Process(input));
    aaxtest::FrameworkPluginHost::Pump(40);
    EXPECT_EQ(level, engine.getLevelMeter());
    // The engine still holds its last level, yet the controller shows 0 and 1, so the rest values
    // come from the bypass path, not from the engine.
    EXPECT_EQ(0.0, comp.Controller().GetLevelMeterValue());
    EXPECT_EQ(1.0, comp.Controller().GetGainReductionMeterValue());
}

TEST_F(CorvaneCompressorProcessorTest, MonoRunsTheEngineWithASilentSecondChannel)
{
    CompressorHost mono;
    // The third Setup argument is the channel count. ReferenceOutput pads the single input with a
    // silent second channel, so the processor must do the same to match.
    ASSERT_TRUE(mono.host.Setup(kRate, kBlock, 1));
    mono.Set(params::kThreshold, -40.0);
    mono.Set(params::kRatio, 5.0);
    Settings settings;
    settings.threshold = -40.0;
    settings.ratio = 5.0;
    const Channels input = Noise(1, 3000, 0.9f);
    ExpectNear(ReferenceOutput(kRate, settings, input), mono.host.Process(input), 1e-6);
}

// An output whose input channel the host left unconnected gets the engine's silence, not what the
// host's buffer held.
TEST_F(CorvaneCompressorProcessorTest, OutputOfAnUnconnectedInputIsSilent)
{
    comp.Set(params::kMakeUpGain, 12.0);
    // 12 dB of make-up gain would amplify anything left in the host's buffer, so every sample of
    // the unconnected input's output must be exactly zero.
    for (float sample : aaxtest::OutputOfUnconnectedSecondInput(comp.host, kBlock))
        ASSERT_EQ(0.0f, sample);
}

// Filtering in place must not reach the host's input buffers in 64 bits either.
TEST_F(CorvaneCompressorProcessorTest, LeavesTheHostsInputAsItWasIn64Bits)
{
    CompressorHost host64;
    ASSERT_TRUE(host64.host.Setup(kRate, kBlock, 2, kSample64));
    host64.Set(params::kMakeUpGain, 12.0);
    // kSample64 selects double buffers. Make-up gain makes the processed signal differ from the
    // input, so any write into the host's input would show.
    EXPECT_TRUE(aaxtest::InputIsUntouchedBy64BitBlock(host64.host, kBlock));
}

TEST_F(CorvaneCompressorProcessorTest, LongBlocksSoundAsShortOnes)
{
    CompressorHost sliced;
    ASSERT_TRUE(sliced.host.Setup(kRate, kBlock));
    // Both instances get the same settings, so the only difference between them is how the input
    // is cut into blocks.
    for (CompressorHost* instance : {&comp, &sliced})
    {
        instance->Set(params::kThreshold, -35.0);
        instance->Set(params::kRatio, 4.0);
    }
    const Channels input = Noise(2, 5000, 0.9f);
    const Channels whole = comp.host.Process(input);

    // 300 does not divide 512, so the slice edges land away from the host's block edges and the
    // meter ticks, yet the output must still match the whole-block run.
    const Channels pieces = aaxtest::ProcessInSlices(
        input, 300, [&](const Channels& slice) { return sliced.host.Process(slice); });
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < whole[c].size(); ++i)
            ASSERT_NEAR(whole[c][i], pieces[c][i], 1e-6) << c << " " << i;
}

TEST_F(CorvaneCompressorProcessorTest, RecoversFromNonFiniteInput)
{
    comp.Set(params::kThreshold, -40.0);
    Channels poisoned = Noise(2, kBlock);
    // One NaN and one negative infinity go into different channels. The 4096 clean samples that
    // follow give the engine time to recover, and only finiteness is checked, not a match with the
    // reference.
    poisoned[0][10] = std::numeric_limits<float>::quiet_NaN();
    poisoned[1][20] = -std::numeric_limits<float>::infinity();
    comp.host.Process(poisoned);
    comp.host.Process(Noise(2, 4096));
    const Channels output = comp.host.Process(Noise(2, kBlock));
    for (const auto& channel : output)
        for (float sample : channel)
            ASSERT_TRUE(std::isfinite(sample));
    EXPECT_TRUE(std::isfinite(comp.Processor().GetEngine().getLevelMeter()));
    EXPECT_TRUE(std::isfinite(comp.Processor().GetEngine().getGainReductionMeter()));
}

TEST_F(CorvaneCompressorProcessorTest, ProcessingAllocatesNothing)
{
    comp.Set(params::kThreshold, -40.0);
    Channels in = Noise(2, kBlock);
    Channels out = Constant(2, kBlock, 0.0f);
    // The buffers and pointers are built before counting, so their own allocations fall outside
    // the measured span; ProcessBuffers avoids the new Channels that Process returns.
    float* inPointers[] = {in[0].data(), in[1].data()};
    float* outPointers[] = {out[0].data(), out[1].data()};
    const long before = testsupport::allocationCount();
    // 20 blocks of 512 samples span 20 meter ticks, so any allocation made at a tick would be
    // counted too.
    for (int block = 0; block < 20; ++block)
        comp.host.ProcessBuffers(inPointers, outPointers, kBlock);
    EXPECT_EQ(before, testsupport::allocationCount());
}

TEST_F(CorvaneCompressorProcessorTest, DefaultStateHoldsTheNineDefaults)
{
    const std::vector<uint8_t> state = comp.host.GetProcessorState();
    ASSERT_EQ(92u, state.size()); // the 4-byte length, then 88 bytes
    int32_t length;
    std::memcpy(&length, state.data(), 4);
    EXPECT_EQ(88, length);
    // The defaults in parameter order; blend is stored as 100, the plain percentage, not the
    // engine's 0..1 share.
    const double defaults[] = {0.0, -10.0, 1.5, 0.5, 1.0, 1.0, 0.0, 0.0, 100.0};
    for (int i = 0; i < params::kNumParams; ++i)
    {
        double v;
        // The values start at byte 20, which is the 4-byte length plus 16 bytes; the nine doubles
        // then fill 72 of the 88 bytes.
        std::memcpy(&v, state.data() + 20 + 8 * i, 8);
        EXPECT_EQ(defaults[i], v) << i;
    }
}

TEST_F(CorvaneCompressorProcessorTest, RestoredStateSoundsSettledFromTheFirstSample)
{
    const double values[params::kNumParams] = {3.0, -32.0, 7.0, 0.3, 2.0, 0.0, 9.0, 1.0, 60.0};
    for (int i = 0; i < params::kNumParams; ++i)
        comp.Set(i, values[i]);
    // Audio runs before the save, yet the restored instance must match a freshly settled
    // reference, so the state carries the settings and not the envelope.
    comp.host.Process(Noise(2, 1000));
    const std::vector<uint8_t> state = comp.host.GetProcessorState();

    CompressorHost restored;
    ASSERT_TRUE(restored.host.Setup(kRate, kBlock));
    ASSERT_EQ(kResultOk, restored.host.RestoreProcessorState(state));
    // Saving the restored instance must give back the same bytes.
    EXPECT_EQ(state, restored.host.GetProcessorState());
    // A blend of 60 becomes 0.6, and auto release 0 becomes false.
    Settings settings{3.0, -32.0, 7.0, 0.3, 2.0, false, 9.0, true, 0.6};
    const Channels input = Noise(2, 3000, 0.9f, 3);
    ExpectNear(ReferenceOutput(kRate, settings, input), restored.host.Process(input), 1e-6);
}
} // namespace
