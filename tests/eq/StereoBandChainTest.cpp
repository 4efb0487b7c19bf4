#include "LiteralBand.h"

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

// The EQ's twelve bands written out step by step as the band filter's algorithms state them.
struct LiteralChain
{
    void prepare(double rate)
    {
        forEach([rate](auto& band) { band.prepare(rate); });
    }

    void set(int band, double gain, double frequency, double q, double rightScale)
    {
        for (int c = 0; c < 2; ++c)
        {
            const double scale = c == 0 ? 1.0 : rightScale;
            visit(band, c,
                  [&](auto& literal)
                  {
                      literal.setGain(gain * scale);
                      literal.setFrequency(frequency * scale);
                      literal.setQ(q * scale);
                  });
        }
    }

    void process(double* left, double* right, int numSamples)
    {
        for (int band = 0; band < StereoBandChain::kNumBands; ++band)
        {
            visit(band, 0, [&](auto& literal) { literal.process(left, numSamples); });
            visit(band, 1, [&](auto& literal) { literal.process(right, numSamples); });
        }
    }

    template <typename Function> void visit(int band, int channel, Function&& function)
    {
        switch (band)
        {
        case 0:
            return function(highPass[channel]);
        case 1:
            return function(lowMid[channel]);
        case 2:
            return function(highMid[channel]);
        case 3:
            return function(highShelf[channel]);
        case 4:
            return function(lowShelf[channel]);
        default:
            return function(lowPass[channel]);
        }
    }

    template <typename Function> void forEach(Function&& function)
    {
        for (int band = 0; band < StereoBandChain::kNumBands; ++band)
            for (int c = 0; c < 2; ++c)
                visit(band, c, function);
    }

    LiteralBand<tolvan::CHighpass> highPass[2];
    LiteralBand<tolvan::CParametric> lowMid[2], highMid[2];
    LiteralBand<tolvan::CHighShelf> highShelf[2];
    LiteralBand<tolvan::CLowShelf> lowShelf[2];
    LiteralBand<tolvan::CLowpass> lowPass[2];
};

// Automation between blocks, so ramps, glides and reinterpolation all run: every band moves (the low
// shelf between boosts and cuts), the right channel scaled by rightScale[band].
template <typename Target> void automate(Target& target, int blockIndex, const double (&rightScale)[6])
{
    const double t = 0.37 * blockIndex;
    target.set(0, 0.0, 30.0 + 200.0 * std::abs(std::sin(t)), 0.0, rightScale[0]);
    target.set(1, 12.0 * std::sin(t), 300.0 + 200.0 * std::cos(t), 1.0 + std::abs(std::sin(t)),
               rightScale[1]);
    target.set(2, -9.0 * std::cos(t), 3000.0, 2.5, rightScale[2]);
    target.set(3, 6.0 * std::sin(1.3 * t), 8000.0, 0.0, rightScale[3]);
    target.set(4, 14.0 * std::cos(0.7 * t), 90.0 + 50.0 * std::sin(t), 0.0, rightScale[4]);
    target.set(5, 0.0, 9000.0 + 5000.0 * std::sin(t), 0.0, rightScale[5]);
}

// How the two channels of a band stand to each other: apart (other settings, update steps at other
// samples) or alike (the same settings and steps: the chain computes them once).
enum class Channels
{
    apart,
    alike
};

const double (&rightScaleFor(Channels channels))[6]
{
    static const double apart[6] = {1.3, 0.8, 1.1, 0.7, 0.9, 1.2};
    static const double alike[6] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    return channels == Channels::apart ? apart : alike;
}

// Fills a block of the test signal, going on from phase.
void fillSignal(std::vector<double>& left, std::vector<double>& right, double& phase, double rate)
{
    const double hz = rate / 48000.0;
    for (size_t i = 0; i < left.size(); ++i, phase += 0.01 / hz)
    {
        left[i] = 0.6 * std::sin(37.0 * phase) + 0.2 * std::sin(3.0 * phase);
        right[i] = 0.5 * std::cos(53.0 * phase);
    }
}

// Whether two filters stand exactly alike: control values and working coefficients, bit for bit.
bool sameStanding(CFilter& a, CFilter& b)
{
    double numeratorA[7], denominatorA[6], numeratorB[7], denominatorB[6];
    a.getCoefficients(numeratorA, denominatorA);
    b.getCoefficients(numeratorB, denominatorB);
    return a.getGain() == b.getGain() && a.getFrequency() == b.getFrequency() && a.getQ() == b.getQ() &&
           std::memcmp(numeratorA, numeratorB, sizeof(numeratorA)) == 0 &&
           std::memcmp(denominatorA, denominatorB, sizeof(denominatorA)) == 0;
}

// Runs the chain and the filters one by one side by side in blocks of varied length, moving every
// band between blocks, and keeps the largest deviation. bypassed[k] takes band k out of both runs.
// The update steps the chain takes in batches compute what the filters' own steps compute, to the
// bit: after every block the filters of both runs stand exactly alike.
Deviation compareUnderAutomation(double rate, const bool (&bypassed)[StereoBandChain::kNumBands], int rounds,
                                 Channels channels = Channels::apart)
{
    Chain together, oneByOne;
    for (auto* chain : {&together, &oneByOne})
    {
        for (const auto& band : chain->bands)
            for (auto* filter : band)
                filter->prepare(rate);
        if (channels == Channels::apart)
            chain->advanceRightChannel(100);
        for (int k = 0; k < StereoBandChain::kNumBands; ++k)
            for (auto* filter : chain->bands[k])
                filter->setBypassed(bypassed[k]);
    }
    const int blockSizes[] = {1, 17, 300, 16, 1000, 257, 3, 512};
    Deviation deviation;
    double phase = 0.0;
    int blockIndex = 0;
    for (int round = 0; round < rounds; ++round)
    {
        for (int blockSize : blockSizes)
        {
            ++blockIndex;
            for (auto* chain : {&together, &oneByOne})
                automate(*chain, blockIndex, rightScaleFor(channels));

            std::vector<double> left(blockSize), right(blockSize);
            fillSignal(left, right, phase, rate);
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
            for (int k = 0; k < StereoBandChain::kNumBands; ++k)
                for (int c = 0; c < 2; ++c)
                    if (!sameStanding(*together.bands[k][c], *oneByOne.bands[k][c]))
                    {
                        ADD_FAILURE()
                            << "band " << k << ", channel " << c << " apart after block " << blockIndex;
                        return {1.0, 1.0};
                    }
        }
    }
    deviation.largest /= deviation.peak;
    return deviation;
}

// Runs check(rate, channels) on every code path, at the six table rates and one between them, with the
// channels alike and apart.
template <typename Check> void onEveryPathRateAndChannels(Check&& check)
{
    for (const auto set : availableInstructionSets())
    {
        InstructionSetScope scope(set);
        for (const auto channels : {Channels::apart, Channels::alike})
            for (const double rate : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 32000.0})
            {
                SCOPED_TRACE(testing::Message()
                             << StereoBandChain::instructionSetName() << " at " << rate << " Hz, channels "
                             << (channels == Channels::alike ? "alike" : "apart"));
                check(rate, channels);
            }
    }
}

TEST(StereoBandChainTest, AgreesWithTheFiltersOneByOneAtEveryTableRateUnderAutomation)
{
    const bool noneBypassed[StereoBandChain::kNumBands] = {};
    onEveryPathRateAndChannels(
        [&](double rate, Channels channels)
        {
            const auto deviation = compareUnderAutomation(rate, noneBypassed, 6, channels);
            EXPECT_GT(deviation.peak, 0.1);
            EXPECT_LE(deviation.largest, kTolerance);
        });
}

// The chain's own arithmetic (update steps of a window taken together, the low shelf's in vector
// lanes; sections in flight together) against the bands written out step by step, on every code path.
TEST(StereoBandChainTest, UnderAutomationMatchesTheLiteralAlgorithmsAtEveryRate)
{
    const int blockSizes[] = {512, 1, 17, 300, 16, 1000, 257, 3, 64};
    onEveryPathRateAndChannels(
        [&](double rate, Channels channels)
        {
            Chain chain;
            LiteralChain literal;
            for (const auto& band : chain.bands)
                for (auto* filter : band)
                    filter->prepare(rate);
            literal.prepare(rate);
            double largest = 0.0, peak = 0.0, phase = 0.0;
            int blockIndex = 0;
            for (int round = 0; round < 4; ++round)
                for (const int blockSize : blockSizes)
                {
                    automate(chain, ++blockIndex, rightScaleFor(channels));
                    automate(literal, blockIndex, rightScaleFor(channels));
                    std::vector<double> left(blockSize), right(blockSize);
                    fillSignal(left, right, phase, rate);
                    auto expectedLeft = left, expectedRight = right;
                    ASSERT_TRUE(StereoBandChain::process(chain.bands, left.data(), right.data(), blockSize));
                    literal.process(expectedLeft.data(), expectedRight.data(), blockSize);
                    for (int i = 0; i < blockSize; ++i)
                    {
                        peak = std::max({peak, std::abs(expectedLeft[i]), std::abs(expectedRight[i])});
                        largest = std::max({largest, std::abs(left[i] - expectedLeft[i]),
                                            std::abs(right[i] - expectedRight[i])});
                    }
                }
            EXPECT_GT(peak, 0.1);
            EXPECT_LE(largest / peak, kTolerance);
        });
}

// Once the targets hold still, the ramps end and the glides close in until a step moves nothing; from
// then on both runs skip the bands' steps. The batched steps must tell the same last moving step as the
// filters' own, or the chain would stop gliding early (or run steps the filters skip) and the two runs
// would stand apart.
TEST(StereoBandChainTest, BandsComingToRestStandAsTheFiltersOneByOne)
{
    for (const auto set : availableInstructionSets())
    {
        InstructionSetScope scope(set);
        SCOPED_TRACE(StereoBandChain::instructionSetName());
        Chain together, oneByOne;
        for (auto* chain : {&together, &oneByOne})
            automate(*chain, 3, rightScaleFor(Channels::apart));
        const int blockSizes[] = {512, 100, 1000, 17};
        double phase = 0.0, largest = 0.0, peak = 0.0;
        // The low shelf's glide takes the longest to stop moving: about 900 of its steps.
        for (int block = 0; block < 160; ++block)
        {
            const int blockSize = blockSizes[block % 4];
            std::vector<double> left(blockSize), right(blockSize);
            fillSignal(left, right, phase, 48000.0);
            auto expectedLeft = left, expectedRight = right;
            ASSERT_TRUE(StereoBandChain::process(together.bands, left.data(), right.data(), blockSize));
            oneByOne.processOneByOne(expectedLeft.data(), expectedRight.data(), blockSize);
            for (int i = 0; i < blockSize; ++i)
            {
                peak = std::max({peak, std::abs(expectedLeft[i]), std::abs(expectedRight[i])});
                largest = std::max(
                    {largest, std::abs(left[i] - expectedLeft[i]), std::abs(right[i] - expectedRight[i])});
            }
            for (int k = 0; k < StereoBandChain::kNumBands; ++k)
                for (int c = 0; c < 2; ++c)
                    ASSERT_TRUE(sameStanding(*together.bands[k][c], *oneByOne.bands[k][c]))
                        << "band " << k << ", channel " << c << " apart after block " << block;
        }
        EXPECT_LE(largest / peak, kTolerance);

        // At rest by now: a block leaves every band's coefficients exactly as they were.
        double before[StereoBandChain::kNumBands][2][13];
        for (int k = 0; k < StereoBandChain::kNumBands; ++k)
            for (int c = 0; c < 2; ++c)
                together.bands[k][c]->getCoefficients(before[k][c], before[k][c] + 7);
        std::vector<double> left(512, 0.1), right(512, -0.1);
        ASSERT_TRUE(StereoBandChain::process(together.bands, left.data(), right.data(), 512));
        for (int k = 0; k < StereoBandChain::kNumBands; ++k)
            for (int c = 0; c < 2; ++c)
            {
                double after[13];
                together.bands[k][c]->getCoefficients(after, after + 7);
                EXPECT_EQ(std::memcmp(before[k][c], after, sizeof(after)), 0)
                    << "band " << k << ", channel " << c;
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
