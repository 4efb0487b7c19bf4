#include "CHighShelf.h"
#include "CHighpass.h"
#include "CLowShelf.h"
#include "CLowpass.h"
#include "CParametric.h"
#include "StereoBandChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using tolvan::CFilter;
using tolvan::StereoBandChain;

// Twelve filters in the EQ's chain order: high-pass, low-mid, high-mid, high shelf, low shelf, low-pass.
struct Chain
{
    Chain()
    {
        for (const auto& band : bands)
            for (auto* filter : band)
                filter->prepare(48000.0);
    }

    // Element 0 first, then element 1, as the engine's parameter listener does. The right channel
    // may be set apart, so that a lane mix-up cannot hide behind equal coefficients.
    void set(int band, double gain, double frequency, double q, double rightScale = 1.0)
    {
        for (int c = 0; c < 2; ++c)
        {
            const double scale = c == 0 ? 1.0 : rightScale;
            bands[band][c]->setGain(gain * scale);
            bands[band][c]->setFrequency(frequency * scale);
            bands[band][c]->setQ(q * scale);
        }
    }

    // Runs the right channel's filters alone for a while, so its update steps fall elsewhere.
    void advanceRightChannel(int numSamples)
    {
        std::vector<double> scratch(static_cast<size_t>(numSamples), 0.1);
        for (const auto& band : bands)
            band[1]->process(scratch.data(), numSamples);
    }

    void processOneByOne(double* left, double* right, int numSamples)
    {
        for (const auto& band : bands)
        {
            band[0]->process(left, numSamples);
            band[1]->process(right, numSamples);
        }
    }

    tolvan::CHighpass highPass[2];
    tolvan::CParametric lowMid[2], highMid[2];
    tolvan::CHighShelf highShelf[2];
    tolvan::CLowShelf lowShelf[2];
    tolvan::CLowpass lowPass[2];
    CFilter* const bands[StereoBandChain::kNumBands][2] = {
        {&highPass[0], &highPass[1]},   {&lowMid[0], &lowMid[1]},     {&highMid[0], &highMid[1]},
        {&highShelf[0], &highShelf[1]}, {&lowShelf[0], &lowShelf[1]}, {&lowPass[0], &lowPass[1]}};
};

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

TEST(StereoBandChainTest, GivesBitForBitWhatTheFiltersGiveOneByOne)
{
    Chain together, oneByOne;
    for (auto* chain : {&together, &oneByOne})
        chain->advanceRightChannel(100);
    const int blockSizes[] = {1, 17, 300, 16, 1000, 257, 3, 512};
    double phase = 0.0;
    int blockIndex = 0;
    for (int round = 0; round < 6; ++round)
    {
        for (int blockSize : blockSizes)
        {
            // Automation between blocks, so ramps, glides and reinterpolation all run.
            const double t = 0.37 * ++blockIndex;
            for (auto* chain : {&together, &oneByOne})
            {
                chain->set(0, 0.0, 30.0 + 200.0 * std::abs(std::sin(t)), 0.0, 1.3);
                chain->set(1, 12.0 * std::sin(t), 300.0 + 200.0 * std::cos(t), 1.0 + std::abs(std::sin(t)),
                           0.8);
                chain->set(2, -9.0 * std::cos(t), 3000.0, 2.5, 1.1);
                chain->set(3, 6.0 * std::sin(1.3 * t), 8000.0, 0.0, 0.7);
                chain->set(4, 14.0 * std::cos(0.7 * t), 90.0 + 50.0 * std::sin(t), 0.0, 0.9);
                chain->set(5, 0.0, 9000.0 + 5000.0 * std::sin(t), 0.0, 1.2);
            }

            std::vector<double> left(blockSize), right(blockSize);
            for (int i = 0; i < blockSize; ++i, phase += 0.01)
            {
                left[i] = 0.6 * std::sin(37.0 * phase) + 0.2 * std::sin(3.0 * phase);
                right[i] = 0.5 * std::cos(53.0 * phase);
            }
            auto expectedLeft = left, expectedRight = right;

            ASSERT_TRUE(StereoBandChain::process(together.bands, left.data(), right.data(), blockSize));
            oneByOne.processOneByOne(expectedLeft.data(), expectedRight.data(), blockSize);
            for (int i = 0; i < blockSize; ++i)
            {
                ASSERT_TRUE(sameBits(left[i], expectedLeft[i])) << "block " << blockIndex << " sample " << i;
                ASSERT_TRUE(sameBits(right[i], expectedRight[i]))
                    << "block " << blockIndex << " sample " << i;
            }
        }
    }
}

TEST(StereoBandChainTest, RecoversFromNonFiniteInputLikeTheFilters)
{
    Chain chain;
    chain.set(1, 10.0, 1000.0, 2.0);
    std::vector<double> left(256, std::numeric_limits<double>::quiet_NaN()), right(256, 0.1);
    ASSERT_TRUE(StereoBandChain::process(chain.bands, left.data(), right.data(), 256));
    std::vector<double> finiteLeft(256, 0.25), finiteRight(256, 0.25);
    ASSERT_TRUE(StereoBandChain::process(chain.bands, finiteLeft.data(), finiteRight.data(), 256));
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(std::isfinite(finiteLeft[i]) && std::isfinite(finiteRight[i])) << i;
}

TEST(StereoBandChainTest, LeavesABypassedPairToTheFilters)
{
    Chain chain;
    chain.lowShelf[1].setBypassed(true);
    std::vector<double> left(64, 0.5), right(64, 0.5);
    EXPECT_FALSE(StereoBandChain::process(chain.bands, left.data(), right.data(), 64));
    EXPECT_EQ(left[10], 0.5);
}
} // namespace
