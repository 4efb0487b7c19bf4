#include "CHighShelf.h"
#include "CHighpass.h"
#include "CLowShelf.h"
#include "CLowpass.h"
#include "CParametric.h"
#include "StereoBandChain.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The chain regroups the filters' arithmetic (and fuses multiply-adds on AVX2), so it may differ from
// the filters run one by one in the last bits, never by more than this share of the signal's peak
// (-180 dB).
constexpr double kTolerance = 1e-9;

struct Deviation
{
    double largest = 0.0; // relative to the reference's peak
    double peak = 0.0;
};

// Every instruction set the processor has, each in its turn.
std::vector<StereoBandChain::InstructionSet> availableInstructionSets()
{
    std::vector<StereoBandChain::InstructionSet> sets{StereoBandChain::InstructionSet::sse2};
    const auto chosen = StereoBandChain::instructionSet();
    for (const auto set :
         {StereoBandChain::InstructionSet::avx2Fma, StereoBandChain::InstructionSet::avx512Vl})
        if (StereoBandChain::useInstructionSet(set))
            sets.push_back(set);
    StereoBandChain::useInstructionSet(chosen);
    return sets;
}

class InstructionSetScope
{
public:
    explicit InstructionSetScope(StereoBandChain::InstructionSet set)
        : previous(StereoBandChain::instructionSet())
    {
        EXPECT_TRUE(StereoBandChain::useInstructionSet(set));
    }
    ~InstructionSetScope() { StereoBandChain::useInstructionSet(previous); }

private:
    StereoBandChain::InstructionSet previous;
};

// Runs the chain and the filters one by one side by side in blocks of varied length, moving every
// band between blocks, and keeps the largest deviation. bypassed[k] takes band k out of both runs.
Deviation compareUnderAutomation(double rate, const bool (&bypassed)[StereoBandChain::kNumBands], int rounds)
{
    Chain together, oneByOne;
    for (auto* chain : {&together, &oneByOne})
    {
        for (const auto& band : chain->bands)
            for (auto* filter : band)
                filter->prepare(rate);
        chain->advanceRightChannel(100);
        for (int k = 0; k < StereoBandChain::kNumBands; ++k)
            for (auto* filter : chain->bands[k])
                filter->setBypassed(bypassed[k]);
    }
    const int blockSizes[] = {1, 17, 300, 16, 1000, 257, 3, 512};
    const double hz = rate / 48000.0;
    Deviation deviation;
    double phase = 0.0;
    int blockIndex = 0;
    for (int round = 0; round < rounds; ++round)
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
            for (int i = 0; i < blockSize; ++i, phase += 0.01 / hz)
            {
                left[i] = 0.6 * std::sin(37.0 * phase) + 0.2 * std::sin(3.0 * phase);
                right[i] = 0.5 * std::cos(53.0 * phase);
            }
            auto expectedLeft = left, expectedRight = right;

            EXPECT_TRUE(StereoBandChain::process(together.bands, left.data(), right.data(), blockSize));
            oneByOne.processOneByOne(expectedLeft.data(), expectedRight.data(), blockSize);
            for (int i = 0; i < blockSize; ++i)
            {
                deviation.peak =
                    std::max({deviation.peak, std::abs(expectedLeft[i]), std::abs(expectedRight[i])});
                deviation.largest = std::max({deviation.largest, std::abs(left[i] - expectedLeft[i]),
                                              std::abs(right[i] - expectedRight[i])});
            }
        }
    }
    for (int k = 0; k < StereoBandChain::kNumBands; ++k)
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(together.bands[k][c]->getGain(), oneByOne.bands[k][c]->getGain()) << "band " << k;
            EXPECT_EQ(together.bands[k][c]->getFrequency(), oneByOne.bands[k][c]->getFrequency())
                << "band " << k;
        }
    deviation.largest /= deviation.peak;
    return deviation;
}

TEST(StereoBandChainTest, AgreesWithTheFiltersOneByOneAtEveryTableRateUnderAutomation)
{
    const bool noneBypassed[StereoBandChain::kNumBands] = {};
    for (const auto set : availableInstructionSets())
    {
        InstructionSetScope scope(set);
        for (const double rate : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 32000.0})
        {
            const auto deviation = compareUnderAutomation(rate, noneBypassed, 6);
            EXPECT_GT(deviation.peak, 0.1);
            EXPECT_LE(deviation.largest, kTolerance)
                << StereoBandChain::instructionSetName() << " at " << rate << " Hz";
        }
    }
}

// The AAX EQ switches the high-pass and the low-pass off at their ends: the chain skips them and
// leaves them as they were, whichever bands are off.
TEST(StereoBandChainTest, SkipsBandsBypassedOnBothChannels)
{
    const bool cases[][StereoBandChain::kNumBands] = {
        {true, false, false, false, false, false}, {false, false, false, false, false, true},
        {true, false, false, false, false, true},  {false, true, false, false, false, false},
        {false, false, false, false, true, false}, {true, true, true, true, true, false},
        {false, true, false, true, false, true},   {true, true, true, true, false, true}};
    for (const auto set : availableInstructionSets())
    {
        InstructionSetScope scope(set);
        for (const auto& bypassed : cases)
        {
            SCOPED_TRACE(testing::Message()
                         << StereoBandChain::instructionSetName() << ", bypassed " << bypassed[0]
                         << bypassed[1] << bypassed[2] << bypassed[3] << bypassed[4] << bypassed[5]);
            const auto deviation = compareUnderAutomation(48000.0, bypassed, 2);
            EXPECT_LE(deviation.largest, kTolerance);
        }
    }
}

TEST(StereoBandChainTest, EveryBandBypassedLeavesTheSamplesAlone)
{
    Chain chain;
    for (const auto& band : chain.bands)
        for (auto* filter : band)
            filter->setBypassed(true);
    std::vector<double> left(64, 0.5), right(64, -0.25);
    EXPECT_TRUE(StereoBandChain::process(chain.bands, left.data(), right.data(), 64));
    EXPECT_EQ(left, std::vector<double>(64, 0.5));
    EXPECT_EQ(right, std::vector<double>(64, -0.25));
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

TEST(StereoBandChainTest, LeavesABandBypassedOnOneChannelToTheFilters)
{
    Chain chain;
    chain.lowShelf[1].setBypassed(true);
    std::vector<double> left(64, 0.5), right(64, 0.5);
    EXPECT_FALSE(StereoBandChain::process(chain.bands, left.data(), right.data(), 64));
    EXPECT_EQ(left[10], 0.5);
}
} // namespace
