#include "OutputGainSlew.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>

namespace
{
using tolvan::OutputGainSlew;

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
    for (int blockSize : {1, 64, 512, 4410})
    {
        OutputGainSlew slew(44100.0);
        const auto gains = gainsOf(slew, -18.0, 6000, blockSize);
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
    OutputGainSlew slew(48000.0, 6.0);
    const auto gains = gainsOf(slew, 6.0, 100, 100);
    EXPECT_DOUBLE_EQ(gains.front(), std::pow(10.0, 6.0 / 20.0));

    OutputGainSlew unity(48000.0);
    juce::AudioBuffer<double> buffer(2, 8);
    buffer.setSample(0, 3, 0.123456789);
    unity.process(buffer, 0.0);
    EXPECT_EQ(buffer.getSample(0, 3), 0.123456789);
}

TEST(OutputGainSlewTest, UnusableRatesFallBackAndTheFloorIsLeftSmoothly)
{
    for (double rate : {std::numeric_limits<double>::quiet_NaN(), -48000.0, 0.0})
    {
        OutputGainSlew slew(rate);
        const auto gains = gainsOf(slew, -6.0, 20000, 512);
        EXPECT_DOUBLE_EQ(gains.back(), std::pow(10.0, -6.0 / 20.0)) << rate;
        EXPECT_NEAR(20.0 * std::log10(gains[99]), -100 * 36.0 / (0.2 * 44100.0), 1e-9) << rate;
    }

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
        if (std::abs(target - level) < step)
            level = target;
        else
            level += target > level ? step : -step;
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
                const double target = targets[(round * 7 + b) % std::size(targets)];
                for (const double gain : gainsOf(slew, target, blockSizes[b], blockSizes[b]))
                {
                    const double expected = literal.next(target);
                    largest = std::max(largest, std::abs(gain - expected) / std::max(expected, 1e-300));
                }
            }
        EXPECT_LE(largest, 1e-9) << rate;
    }
}
} // namespace
