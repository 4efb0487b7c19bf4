#include "TolvanEQTestSupport.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace eqaaxtest;

namespace
{
constexpr double kRate = 48000.0;
constexpr int32 kBlock = 512;

class TolvanEQProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(eq.host.Setup(kRate, kBlock)); }

    // The output of every band at the given values, settled, on each channel of the input.
    static std::vector<std::vector<double>> Reference(const Channels& input,
                                                      const double (&values)[params::kNumParams])
    {
        std::vector<std::vector<double>> out;
        for (const auto& channel : input)
            out.push_back(ReferenceBands(kRate, values).Process(channel));
        return out;
    }

    EqHost eq;
};

TEST_F(TolvanEQProcessorTest, NamesItsControllerClass)
{
    TUID cid;
    ASSERT_EQ(kResultOk, eq.host.component->getControllerClassId(cid));
    EXPECT_EQ(0, std::memcmp(cid, TolvanEQProduct::kControllerClassId, sizeof(TUID)));
}

TEST_F(TolvanEQProcessorTest, DefaultsRunEveryBandSettledWithTheHighAndLowPassOff)
{
    double values[params::kNumParams];
    DefaultValues(values);
    const Channels input = Noise(2, 3000);
    ExpectNear(Reference(input, values), eq.host.Process(input), 1e-6);
}

TEST_F(TolvanEQProcessorTest, SettingsMadeBeforeTheFirstBlockApplyFromItsFirstSample)
{
    double values[params::kNumParams];
    DefaultValues(values);
    const double changed[][2] = {
        {params::kHiPassFreq, 105.0}, {params::kLowShelfGain, 6.0},   {params::kLowMidGain, -9.0},
        {params::kHiMidFreq, 2500.0}, {params::kHiMidGain, 12.0},     {params::kHiMidQ, 1.0},
        {params::kHiShelfGain, -4.0}, {params::kLowPassFreq, 8200.0}, {params::kGain, -6.0}};
    for (const auto& [index, plain] : changed)
    {
        eq.Set(static_cast<int>(index), plain);
        values[static_cast<int>(index)] = plain;
    }
    const Channels input = Noise(2, 2000);
    ExpectNear(Reference(input, values), eq.host.Process(input), 1e-6);
}

// The high-pass is off at and below 20 Hz, the low-pass at and above 22000 Hz; DC and the Nyquist tone
// show which is running.
TEST_F(TolvanEQProcessorTest, HighAndLowPassSwitchOffAtTheEndsOfTheirRanges)
{
    struct Case
    {
        int index;
        double frequency;
        float signal[2]; // alternating samples: DC for the high-pass, Nyquist for the low-pass
        bool passes;
    };
    const Case cases[] = {
        {params::kHiPassFreq, 20.0, {0.5f, 0.5f}, true},
        {params::kHiPassFreq, 20.1, {0.5f, 0.5f}, false},
        {params::kLowPassFreq, 22000.0, {0.5f, -0.5f}, true},
        {params::kLowPassFreq, 21990.0, {0.5f, -0.5f}, false},
    };
    for (const Case& c : cases)
    {
        EqHost fresh;
        ASSERT_TRUE(fresh.host.Setup(kRate, kBlock));
        fresh.Set(c.index, c.frequency);
        Channels input = Constant(2, 48000, 0.0f);
        for (auto& channel : input)
            for (size_t i = 0; i < channel.size(); ++i)
                channel[i] = c.signal[i % 2];
        const Channels output = fresh.host.Process(input);
        const float last = std::fabs(output[0].back());
        if (c.passes)
            EXPECT_NEAR(0.5f, last, 1e-3f) << c.frequency;
        else
            EXPECT_LT(last, 0.05f) << c.frequency;
    }
}

TEST_F(TolvanEQProcessorTest, GainRampReachesItsTargetAtThe4775thSampleOnBothChannels)
{
    // Defaults pass DC through unchanged in level, so the output's ratio to the settled output is the gain.
    eq.host.Process(Constant(2, 4096, 0.01f));
    const float settled = eq.host.Process(Constant(2, 1, 0.01f))[0][0];
    eq.Set(params::kGain, 18.0);
    const Channels output = eq.host.Process(Constant(2, 6000, 0.01f));
    const auto decibels = [&](int c, int i) { return 20.0 * std::log10(output[c][i] / settled); };
    EXPECT_NEAR(0.00375, decibels(0, 0), 1e-4);
    EXPECT_NEAR(4774 * 0.00375, decibels(0, 4773), 1e-4);
    EXPECT_NEAR(18.0, decibels(0, 4774), 1e-4);
    EXPECT_NEAR(18.0, decibels(0, 5999), 1e-4);
    EXPECT_EQ(output[0], output[1]);
}

// The ramp as written out: the level moves a fixed step in dB per sample, snaps onto the target within
// 0.1 dB, and every sample is scaled by 10^(level / 20) of its own.
class LiteralGainRamp
{
public:
    LiteralGainRamp(double sampleRate, double startLevel) : step(180.0 / sampleRate), level(startLevel) {}

    double Next(double target)
    {
        if (std::fabs(level - target) < 0.1)
            level = target;
        else if (target > level)
            level += step;
        else if (level > target)
            level -= step;
        return std::pow(10.0, level / 20.0);
    }

private:
    double step;
    double level;
};

// The gain follows its literal per-sample form to within 1e-9 of each sample (-180 dB), over ramps up
// and down, reversals, snaps and blocks of every length, at the table rates and another.
TEST(TolvanEQGainRampTest, FollowsTheLiteralPerSampleRamp)
{
    const double targets[] = {18.0, -18.0, 0.4, 0.3, -0.1, 6.3, 6.3, -17.9, 0.0, 12.0, 11.9, -5.0};
    const int32 blockSizes[] = {1, 17, 300, 64, 1000, 511, 3, 1024, 65, 129};
    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0, 32000.0})
    {
        SCOPED_TRACE(rate);
        // Two instances at the defaults: one moves its gain, the other's stays at 0 dB and shows what
        // the bands gave.
        EqHost ramped, flat;
        ASSERT_TRUE(ramped.host.Setup(rate, 1024, 2, kSample64));
        ASSERT_TRUE(flat.host.Setup(rate, 1024, 2, kSample64));
        // Set before the first block, the gain lands at once; the ramps start from there.
        LiteralGainRamp literal(rate, targets[0]);
        double largest = 0.0;
        double phase = 0.0;
        for (int round = 0; round < 6; ++round)
            for (size_t b = 0; b < std::size(blockSizes); ++b)
            {
                const double target = targets[(round * 7 + b) % std::size(targets)];
                ramped.Set(params::kGain, target);
                const int32 n = blockSizes[b];
                std::vector<std::vector<double>> input(2, std::vector<double>(static_cast<size_t>(n)));
                for (int32 i = 0; i < n; ++i, phase += 0.013)
                {
                    input[0][i] = 0.6 + 0.3 * std::sin(phase);
                    input[1][i] = -0.5 + 0.2 * std::cos(3.0 * phase);
                }
                const auto out = ramped.host.Process64(input);
                const auto bands = flat.host.Process64(input);
                const double plainTarget = ramped.Processor().GetParam(params::kGain)->GetValue();
                for (int32 i = 0; i < n; ++i)
                {
                    const double gain = literal.Next(plainTarget);
                    for (int c = 0; c < 2; ++c)
                    {
                        const double expected = bands[c][i] * gain;
                        largest = std::max(largest, std::fabs(out[c][i] - expected) / std::fabs(expected));
                    }
                }
            }
        EXPECT_LE(largest, 1e-9);
    }
}

TEST_F(TolvanEQProcessorTest, MeterTicksEvery512StereoFramesOnTheMagnitude)
{
    TolvanEQProcessor& processor = eq.Processor();
    EXPECT_EQ(0.0, processor.GetMeterValue());
    eq.host.Process(Constant(2, 511, 0.0f));
    EXPECT_EQ(0.0, processor.GetMeterValue());
    eq.host.Process(Constant(2, 1, 0.0f));
    EXPECT_DOUBLE_EQ(-1.0 / 3.0, processor.GetMeterValue()); // silence: the envelope's floor

    // Negative samples count as much as positive ones: DC of -0.5 reads -6 dB.
    eq.host.Process(Constant(2, 512, -0.5f));
    EXPECT_NEAR(20.0 * std::log10(0.5) / 60.0 + 1.0, processor.GetMeterValue(), 1e-4);
    eq.host.Process(Constant(2, 512, 1.0f));
    EXPECT_DOUBLE_EQ(1.0, processor.GetMeterValue());

    // Each silent window then takes 7.5 % of the envelope's distance to the window's peak (0).
    double envelope = 1.0;
    for (int tick = 0; tick < 3; ++tick)
    {
        eq.host.Process(Constant(2, 512, 0.0f));
        envelope -= envelope * 0.075;
        EXPECT_NEAR(20.0 * std::log10(envelope) / 60.0 + 1.0, processor.GetMeterValue(), 1e-12);
    }
}

TEST_F(TolvanEQProcessorTest, MeterPeakIsCappedAtFullScale)
{
    eq.Set(params::kGain, 18.0);
    eq.host.Process(Constant(2, 512, 0.9f));
    EXPECT_DOUBLE_EQ(1.0, eq.Processor().GetMeterValue());
}

TEST_F(TolvanEQProcessorTest, BypassPassesTheInputAndFreezesTheBandsAndTheMeter)
{
    eq.Set(params::kHiMidGain, 12.0);
    const Channels input = Noise(2, 1024);
    eq.host.Process(input);
    const double meter = eq.Processor().GetMeterValue();

    eq.host.SetBypass(true);
    EXPECT_EQ(input, eq.host.Process(input));
    EXPECT_EQ(meter, eq.Processor().GetMeterValue());

    // The bands went on from where they stood: the same as an instance that never saw the bypass.
    EqHost unbypassed;
    ASSERT_TRUE(unbypassed.host.Setup(kRate, kBlock));
    unbypassed.Set(params::kHiMidGain, 12.0);
    unbypassed.host.Process(input);
    eq.host.SetBypass(false);
    EXPECT_EQ(unbypassed.host.Process(input), eq.host.Process(input));
}

TEST_F(TolvanEQProcessorTest, MonoFiltersItsChannelAndStillMetersBothSlots)
{
    EqHost mono;
    ASSERT_TRUE(mono.host.Setup(kRate, kBlock, 1));
    mono.Set(params::kLowShelfGain, 8.0);
    double values[params::kNumParams];
    DefaultValues(values);
    values[params::kLowShelfGain] = 8.0;
    const Channels input = Noise(1, 1000);
    ExpectNear(Reference(input, values), mono.host.Process(input), 1e-6);

    // 512 frames of one channel make 1024 meter calls: one tick, of the connected channel's peak.
    EqHost meterOnly;
    ASSERT_TRUE(meterOnly.host.Setup(kRate, kBlock, 1));
    meterOnly.host.Process(Constant(1, 511, 0.25f));
    EXPECT_EQ(0.0, meterOnly.Processor().GetMeterValue());
    meterOnly.host.Process(Constant(1, 1, 0.25f));
    EXPECT_NEAR(20.0 * std::log10(0.25) / 60.0 + 1.0, meterOnly.Processor().GetMeterValue(), 1e-6);
}

// An output whose input channel the host left unconnected gets the bands' silence, not what the host's
// buffer held (which the gain would otherwise raise block after block).
TEST_F(TolvanEQProcessorTest, OutputOfAnUnconnectedInputIsSilent)
{
    eq.Set(params::kGain, 12.0);
    for (float sample : aaxtest::OutputOfUnconnectedSecondInput(eq.host, kBlock))
        ASSERT_EQ(0.0f, sample);
}

// Filtering in place must not reach the host's input buffers in 64 bits either.
TEST_F(TolvanEQProcessorTest, LeavesTheHostsInputAsItWasIn64Bits)
{
    EqHost host64;
    ASSERT_TRUE(host64.host.Setup(kRate, kBlock, 2, kSample64));
    host64.Set(params::kGain, 12.0);
    EXPECT_TRUE(aaxtest::InputIsUntouchedBy64BitBlock(host64.host, kBlock));
}

// A host block far longer than the set-up size sounds as the same signal in short, uneven blocks.
TEST_F(TolvanEQProcessorTest, LongBlocksSoundAsShortOnes)
{
    EqHost sliced;
    ASSERT_TRUE(sliced.host.Setup(kRate, kBlock));
    for (EqHost* instance : {&eq, &sliced})
    {
        instance->Set(params::kLowMidGain, 10.0);
        instance->Set(params::kLowPassFreq, 12000.0);
    }
    const Channels input = Noise(2, 5000);
    const Channels whole = eq.host.Process(input);

    const Channels pieces = aaxtest::ProcessInSlices(
        input, 300, [&](const Channels& slice) { return sliced.host.Process(slice); });
    EXPECT_EQ(pieces, whole);
}

TEST_F(TolvanEQProcessorTest, RecoversFromNonFiniteInput)
{
    eq.Set(params::kLowShelfGain, 6.0);
    eq.Set(params::kGain, 3.0);
    Channels poisoned = Noise(2, kBlock);
    poisoned[0][10] = std::numeric_limits<float>::quiet_NaN();
    poisoned[1][20] = std::numeric_limits<float>::infinity();
    eq.host.Process(poisoned);
    eq.host.Process(Noise(2, kBlock));
    const Channels output = eq.host.Process(Noise(2, kBlock));
    for (const auto& channel : output)
        for (float sample : channel)
            ASSERT_TRUE(std::isfinite(sample));
    EXPECT_GT(eq.Processor().GetMeterValue(), 0.5); // the meter was not stuck by the bad samples either
}

TEST_F(TolvanEQProcessorTest, ProcessingAllocatesNothing)
{
    eq.Set(params::kHiMidGain, 6.0);
    eq.Set(params::kGain, 6.0);
    Channels in = Noise(2, kBlock);
    Channels out = Constant(2, kBlock, 0.0f);
    float* inPointers[] = {in[0].data(), in[1].data()};
    float* outPointers[] = {out[0].data(), out[1].data()};
    const long before = testsupport::allocationCount();
    for (int block = 0; block < 20; ++block)
        eq.host.ProcessBuffers(inPointers, outPointers, kBlock);
    EXPECT_EQ(before, testsupport::allocationCount());
}

TEST_F(TolvanEQProcessorTest, DefaultStateHoldsTheThirteenDefaults)
{
    const std::vector<uint8_t> state = eq.host.GetProcessorState();
    ASSERT_EQ(124u, state.size()); // the 4-byte length, then 120 bytes
    const auto int32At = [&](size_t offset)
    {
        int32_t v;
        std::memcpy(&v, state.data() + offset, 4);
        return v;
    };
    EXPECT_EQ(120, int32At(0));
    EXPECT_EQ(0x70666674, int32At(4));
    EXPECT_EQ(0x00020000, int32At(8));
    EXPECT_EQ(0, int32At(12));
    EXPECT_EQ(0x00010100, int32At(16));
    double values[params::kNumParams];
    DefaultValues(values);
    for (int i = 0; i < params::kNumParams; ++i)
    {
        double v;
        std::memcpy(&v, state.data() + 20 + 8 * i, 8);
        EXPECT_EQ(values[i], v) << i;
    }
}

TEST_F(TolvanEQProcessorTest, RestoredStateSoundsSettledFromTheFirstSample)
{
    eq.Set(params::kLowMidGain, -12.0);
    eq.Set(params::kLowMidQ, 0.9);
    eq.Set(params::kHiShelfFreq, 5000.0);
    eq.Set(params::kGain, 4.5);
    eq.host.SetBypass(true);
    const Channels input = Noise(2, 2000);
    eq.host.Process(input);
    const std::vector<uint8_t> state = eq.host.GetProcessorState();

    EqHost restored;
    ASSERT_TRUE(restored.host.Setup(kRate, kBlock));
    ASSERT_EQ(kResultOk, restored.host.RestoreProcessorState(state));
    EXPECT_EQ(state, restored.host.GetProcessorState());
    EXPECT_EQ(1.0, restored.host.controller->getParamNormalized(0x10000));
    EXPECT_EQ(input, restored.host.Process(input)); // bypassed, as saved

    restored.host.SetBypass(false);
    double values[params::kNumParams];
    for (int i = 0; i < params::kNumParams; ++i)
    {
        values[i] = restored.Controller().GetParam(i)->GetValue();
        EXPECT_EQ(eq.Controller().GetParam(i)->GetValue(), values[i]) << i;
    }
    ExpectNear(Reference(input, values), restored.host.Process(input), 1e-6);
}

TEST_F(TolvanEQProcessorTest, SendsItsMeterAsGainEvery40Milliseconds)
{
    eq.host.Process(Constant(2, 512, -0.5f));
    const double sent = eq.Processor().GetMeterValue();
    EXPECT_EQ(0.0, eq.Controller().GetMeterValue());
    aaxtest::FrameworkPluginHost::Pump(39);
    EXPECT_EQ(0.0, eq.Controller().GetMeterValue());
    aaxtest::FrameworkPluginHost::Pump(1);
    EXPECT_EQ(sent, eq.Controller().GetMeterValue());

    // Bypassed, the processor repeats its last value and the controller shows the meter at rest.
    eq.host.SetBypass(true);
    eq.host.Process(Constant(2, 512, 1.0f));
    aaxtest::FrameworkPluginHost::Pump(40);
    EXPECT_EQ(sent, eq.Processor().GetMeterValue());
    EXPECT_EQ(0.0, eq.Controller().GetMeterValue());
    eq.host.SetBypass(false);
    aaxtest::FrameworkPluginHost::Pump(40);
    EXPECT_EQ(sent, eq.Controller().GetMeterValue());
}
} // namespace
