/*
 * Checks OutputGainSlew, which moves a level in dB towards a target by 36 dB per fifth of a second
 * and scales the samples by it. The checks cover exact step counts, a rate fallback, a floor,
 * clear buffers, a per-sample reference model and the engine's fused gain-and-meter pass. gainsOf
 * feeds blocks of ones, so each output sample is the gain itself. LiteralSlew restates the rule
 * sample by sample for comparison. The fused-pass test switches StereoBandChain's instruction set
 * and then puts back the one chosen before it.
 */
#include "OutputGainSlew.h"
#include "StereoBandChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace
{
using tolvan::OutputGainSlew;

// The last block is shorter when numSamples is not a multiple of blockSize.
std::vector<double> gainsOf(OutputGainSlew& slew, double target, int numSamples, int blockSize)
{
    std::vector<double> gains;
    for (int start = 0; start < numSamples; start += blockSize)
    {
        juce::AudioBuffer<double> ones(1, std::min(blockSize, numSamples - start));
        for (int i = 0; i < ones.getNumSamples(); ++i)
            ones.setSample(0, i, 1.0);
        slew.process(ones, target);
        for (int i = 0; i < ones.getNumSamples(); ++i)
            gains.push_back(ones.getSample(0, i));
    }
    return gains;
}

TEST(OutputGainSlewTest, MovesThirtySixDecibelsPerFifthOfASecondWhateverTheBlockSize)
{
    // Block sizes from 1 to 4410 must all give the same ramp.
    for (int blockSize : {1, 64, 512, 4410})
    {
        OutputGainSlew slew(44100.0);
        const auto gains = gainsOf(slew, -18.0, 6000, blockSize);
        // About 0.00408 dB per sample, so -18 dB takes 4410 steps and index 4409 is the first
        // sample at the target.
        const double step = 36.0 / (0.2 * 44100.0);
        for (int i : {0, 1, 100, 2205, 4000})
            ASSERT_NEAR(20.0 * std::log10(gains[i]), -step * (i + 1), 1e-9)
                << "block " << blockSize << " i " << i;
        EXPECT_NEAR(20.0 * std::log10(gains[4408]), -18.0 + step, 1e-9);
        EXPECT_NEAR(20.0 * std::log10(gains[4409]), -18.0, 1e-9) << "reached after 4410 samples";
        EXPECT_DOUBLE_EQ(gains[5999], std::pow(10.0, -18.0 / 20.0));
        EXPECT_EQ(slew.getCurrentDecibels(), -18.0);
    }
}

TEST(OutputGainSlewTest, StartsWhereItIsToldAndLeavesUnityAlone)
{
    // The second argument is the starting level; starting at the target gives full gain from the
    // first sample.
    OutputGainSlew slew(48000.0, 6.0);
    const auto gains = gainsOf(slew, 6.0, 100, 100);
    EXPECT_DOUBLE_EQ(gains.front(), std::pow(10.0, 6.0 / 20.0));

    OutputGainSlew unity(48000.0);
    juce::AudioBuffer<double> buffer(2, 8);
    buffer.setSample(0, 3, 0.123456789);
    unity.process(buffer, 0.0);
    // At unity the sample keeps its exact bits.
    EXPECT_EQ(buffer.getSample(0, 3), 0.123456789);
}

TEST(OutputGainSlewTest, UnusableRatesFallBackAndTheFloorIsLeftSmoothly)
{
    // NaN, negative and zero rates all fall back to the 44100 Hz step, as the check on gains[99]
    // shows.
    for (double rate : {std::numeric_limits<double>::quiet_NaN(), -48000.0, 0.0})
    {
        OutputGainSlew slew(rate);
        const auto gains = gainsOf(slew, -6.0, 20000, 512);
        EXPECT_DOUBLE_EQ(gains.back(), std::pow(10.0, -6.0 / 20.0)) << rate;
        EXPECT_NEAR(20.0 * std::log10(gains[99]), -100 * 36.0 / (0.2 * 44100.0), 1e-9) << rate;
    }

    // Starting below the floor, the first step is taken from -128 dB. After 4800 samples at
    // 0.00375 dB each, it reaches -128 + 18 = -110 dB.
    OutputGainSlew fromSilence(48000.0, -200.0);
    const auto gains = gainsOf(fromSilence, 0.0, 4800, 512);
    const double step = 36.0 / (0.2 * 48000.0);
    EXPECT_NEAR(20.0 * std::log10(gains.front()), -128.0 + step, 1e-9) << "the first step leaves the floor";
    EXPECT_NEAR(20.0 * std::log10(gains.back()), -128.0 + 4800 * step, 1e-6);
}

TEST(OutputGainSlewTest, ClearBuffersStayClearWhileTheLevelMoves)
{
    OutputGainSlew slew(44100.0);
    juce::AudioBuffer<double> silent(2, 2205);
    silent.clear();
    slew.process(silent, -18.0);
    EXPECT_TRUE(silent.hasBeenCleared());
    // 2205 samples at 44100 Hz cover 2205 * 0.00408, about 9 dB, even though the buffer stays
    // flagged as clear.
    EXPECT_NEAR(slew.getCurrentDecibels(), -9.0, 1e-9);
}
} // namespace

namespace
{
// The slew as written out: per sample, the level in dB moves a step towards the target, or lands on it
// when less than a step is left, and the sample is scaled by 10^(level / 20) of its own.
class LiteralSlew
{
public:
    LiteralSlew(double sampleRate, double startDecibels)
        : step(OutputGainSlew::decibelsPerSecond / sampleRate), level(startDecibels)
    {
    }

    double next(double target)
    {
        // Lands on the target once less than a full step is left, so it never overshoots.
        if (std::abs(target - level) < step)
            level = target;
        else
            level += target > level ? step : -step;
        // At or below the floor the gain is exactly zero.
        return level > OutputGainSlew::floorDecibels ? std::pow(10.0, level / 20.0) : 0.0;
    }

private:
    double step;
    double level;
};

// The gains follow the literal per-sample form to within 1e-9 (-180 dB) over ramps up and down,
// reversals, landings and the floor, in blocks of every length.
TEST(OutputGainSlewTest, FollowsTheLiteralPerSampleSlew)
{
    const double targets[] = {-18.0, 18.0, 0.0, 0.1, -0.3, 6.0, 6.0, -128.0, -127.5, 12.0, 11.9, -5.0};
    const int blockSizes[] = {1, 17, 300, 64, 1000, 511, 3, 4096, 65, 129};
    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0, 32000.0})
    {
        OutputGainSlew slew(rate, 3.0);
        LiteralSlew literal(rate, 3.0);
        double largest = 0.0;
        for (int round = 0; round < 8; ++round)
            for (size_t b = 0; b < std::size(blockSizes); ++b)
            {
                // (round * 7 + b) % 12 walks the targets, so ramps up, ramps down, reversals and
                // landings fall in blocks of many lengths.
                const double target = targets[(round * 7 + b) % std::size(targets)];
                for (const double gain : gainsOf(slew, target, blockSizes[b], blockSizes[b]))
                {
                    const double expected = literal.next(target);
                    // Relative error, with the divisor held at 1e-300 or more so that zero gains
                    // at the floor do not divide by zero.
                    largest = std::max(largest, std::abs(gain - expected) / std::max(expected, 1e-300));
                }
            }
        EXPECT_LE(largest, 1e-9) << rate;
    }
}
// The engine's single pass (gain and meter together) leaves the same samples, bit for bit, and the
// same meter readings as the gain pass followed by the meter's own, on every code path: over ramps,
// landings, still gains (unity and silence among them), clear buffers, non-finite samples and meter
// ticks falling anywhere in a block.
TEST(OutputGainSlewTest, TheOnePassWithTheMeterMatchesGainThenMeter)
{
    using tolvan::MeteringEnvelope;
    using tolvan::StereoBandChain;
    // Remembers the current instruction set, so it can be put back after the loop.
    const auto chosen = StereoBandChain::instructionSet();
    const double targets[] = {-6.0, -6.0, 4.0, 0.0, 0.0, -128.0, -128.0, 9.5, -0.01, 3.0};
    const int blockSizes[] = {512, 1, 7, 1025, 300, 4096, 33, 1024, 2, 515};
    for (const auto set : {StereoBandChain::InstructionSet::sse2, StereoBandChain::InstructionSet::avx2Fma,
                           StereoBandChain::InstructionSet::avx512Vl})
    {
        // Sets that useInstructionSet refuses are skipped.
        if (!StereoBandChain::useInstructionSet(set))
            continue;
        OutputGainSlew onePass(48000.0, -2.0), twoPasses(48000.0, -2.0);
        MeteringEnvelope onePassMeter(48000.0, 512, 2), twoPassMeter(48000.0, 512, 2);
        int position = 0;
        for (int round = 0; round < 6; ++round)
            for (size_t b = 0; b < std::size(blockSizes); ++b)
            {
                const int numSamples = blockSizes[b];
                juce::AudioBuffer<double> block(2, numSamples);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < numSamples; ++i, ++position)
                        block.setSample(c, i,
                                        0.9 * std::sin(0.0173 * position + c) * (1 + (position % 97 == 0)));
                if (round == 2 && b == 4)
                    block.setSample(1, 100, std::numeric_limits<double>::quiet_NaN());
                if (round == 3 && b == 1)
                    block.clear();
                juce::AudioBuffer<double> copy(block);
                // Keeps the copy's cleared flag in step with the block's.
                if (block.hasBeenCleared())
                    copy.clear();

                const double target = targets[(round * 3 + b) % std::size(targets)];
                onePass.process(block, target, onePassMeter);
                twoPasses.process(copy, target);
                twoPassMeter.process(copy);

                const auto label = std::string(StereoBandChain::instructionSetName()) + ", round " +
                                   std::to_string(round) + ", block " + std::to_string(b);
                for (int c = 0; c < 2; ++c)
                    ASSERT_EQ(std::memcmp(block.getReadPointer(c), copy.getReadPointer(c),
                                          sizeof(double) * static_cast<size_t>(numSamples)),
                              0)
                        << label;
                ASSERT_EQ(block.hasBeenCleared(), copy.hasBeenCleared()) << label;
                ASSERT_EQ(onePass.getCurrentDecibels(), twoPasses.getCurrentDecibels()) << label;
                ASSERT_EQ(onePassMeter.getLevel(), twoPassMeter.getLevel()) << label;
            }
    }
    // Restores the instruction set chosen before the test, for the tests that follow.
    StereoBandChain::useInstructionSet(chosen);
}
} // namespace
