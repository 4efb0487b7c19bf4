/*
 * Unit tests of the tolvan filter bands, driven through FilterProbe, which exposes internals such
 * as the update-step and coefficient-update counters, the target set and the ramp and segment
 * helpers. makeBand maps a type number to a band class, so one loop can cover every band. The
 * tests pin down the declared axes and step tables, and the start of a freshly prepared band. They
 * also cover the update cadence (every 257th sample, every 17th for the low shelf), ramping,
 * resting and bypass, and table interpolation and rate columns. Last come stability of every
 * interpolated set, recovery from non-finite input, and agreement with LiteralBand under
 * automation.
 */
#include "FilterProbe.h"
#include "LiteralBand.h"

#include "CHighShelf.h"
#include "CHighpass.h"
#include "CLowShelf.h"
#include "CLowpass.h"
#include "CParametric.h"
#include "CoefficientTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using namespace tolvan;
namespace tables = tolvan::coefficientTables;

namespace
{
// About 0.670: the fraction of the remaining distance to the target that a working coefficient
// covers in one update step; the low shelf, stepping every 17 samples, uses one sixteenth of it.
const double kGlide = std::exp(-0.4);

// Type numbers: 0 high shelf, 1 high-pass, 2 low shelf, 3 low-pass; any other number gives a bell,
// and the tests use 4 for it.
std::unique_ptr<CFilter> makeBand(int type)
{
    switch (type)
    {
    case 0:
        return std::make_unique<CHighShelf>();
    case 1:
        return std::make_unique<CHighpass>();
    case 2:
        return std::make_unique<CLowShelf>();
    case 3:
        return std::make_unique<CLowpass>();
    default:
        return std::make_unique<CParametric>();
    }
}

double poleRadius(double a1, double a2)
{
    const std::complex<double> d = std::sqrt(std::complex<double>(a1 * a1 - 4 * a2));
    return std::max(std::abs((-a1 + d) / 2.0), std::abs((-a1 - d) / 2.0));
}
} // namespace

TEST(CFilterTest, BandTypesDeclareLayoutAxesAndSteps)
{
    struct Case
    {
        int type;
        std::int16_t layout;
        bool gain, frequency, q;
        int numGain, numFrequency, numQ;
        double minGain, maxGain, minFrequency, maxFrequency, minQ, maxQ;
    };
    // Rows per type: layout (2 for the bell and high shelf, 3 for both pass filters, 4 for the low
    // shelf), which axes exist, step counts and ranges; a band without Q reports zero Q steps, a
    // null Q table and limits of 0.
    const Case cases[] = {
        {0, 2, true, true, false, 9, 6, 0, -16, 16, 3300, 18000, 0, 0},
        {1, 3, false, true, false, 0, 15, 0, 0, 0, 20, 6400, 0, 0},
        {2, 4, true, true, false, 8, 6, 0, -16, 16, 33, 460, 0, 0},
        {3, 3, false, true, false, 0, 16, 0, 0, 0, 100, 18000, 0, 0},
        {4, 2, true, true, true, 9, 20, 4, -16, 16, 33, 18000, 0.667, 4},
    };
    for (const Case& c : cases)
    {
        const auto band = makeBand(c.type);
        SCOPED_TRACE(c.type);
        EXPECT_EQ(band->getType(), c.layout);
        EXPECT_EQ(band->hasGain(), c.gain);
        EXPECT_EQ(band->hasFrequency(), c.frequency);
        EXPECT_EQ(band->hasQ(), c.q);
        EXPECT_EQ(band->getNumGainSteps(), c.numGain);
        EXPECT_EQ(band->getNumFrequencySteps(), c.numFrequency);
        EXPECT_EQ(band->getNumQSteps(), c.numQ);
        EXPECT_EQ(band->getGainSteps() == nullptr, c.numGain == 0);
        EXPECT_EQ(band->getQSteps() == nullptr, c.numQ == 0);
        EXPECT_EQ(band->getMinGain(), c.minGain);
        EXPECT_EQ(band->getMaxGain(), c.maxGain);
        EXPECT_EQ(band->getMinFrequency(), c.minFrequency);
        EXPECT_EQ(band->getMaxFrequency(), c.maxFrequency);
        EXPECT_EQ(band->getMinQ(), c.minQ);
        EXPECT_EQ(band->getMaxQ(), c.maxQ);

        // Constructed: first section the identity, second section zero, mix gain 1.
        double b[7], a[6];
        band->getCoefficients(b, a);
        const double wantB[7] = {1, 0, 0, 0, 0, 0, 1}, wantA[6] = {1, 0, 0, 0, 0, 0};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(b[i], wantB[i]) << i;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(a[i], wantA[i]) << i;
    }
}

// The base CFilter passes samples through untouched and never runs an update step.
TEST(CFilterTest, BareFilterLeavesSamplesAlone)
{
    FilterProbe<CFilter> bare;
    bare.prepare(44100);
    std::vector<double> samples(1000, 0.25);
    bare.process(samples.data(), 1000);
    for (double s : samples)
        ASSERT_EQ(s, 0.25);
    EXPECT_EQ(bare.updateSteps, 0);
}

TEST(CFilterTest, StartOfNewPreparedBands)
{
    // Bells, shelves: the input passes unchanged until the first update step; pass filters: silence.
    struct Case
    {
        int type, untouched;
        bool silent;
    };
    // untouched is the number of leading samples before the first update step: 257, or 17 for the
    // low shelf's shorter cadence.
    for (const Case c : {Case{4, 257, false}, Case{0, 257, false}, Case{2, 17, false}, Case{1, 257, true},
                         Case{3, 257, true}})
    {
        const auto band = makeBand(c.type);
        band->prepare(44100);
        std::vector<double> samples(600);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::sin(0.05 * i) + 0.3;
        const std::vector<double> input = samples;
        EXPECT_FALSE(band->process(samples.data(), static_cast<int>(samples.size())));
        for (int i = 0; i < c.untouched; ++i)
            ASSERT_EQ(samples[i], c.silent ? 0.0 : input[i]) << "type " << c.type << ", sample " << i;
        if (c.silent)
        {
            // Once the first update step has run, a pass filter produces output, so the sample
            // right after the silent stretch must be non-zero.
            EXPECT_NE(samples[c.untouched], 0.0) << "type " << c.type;
        }
    }
}

// settle() must put a band where 400 silent blocks of 512 samples (204800 samples, over 4 s at 48
// kHz) of gliding take it: the same coefficients within 1e-9 and the frequency already on its
// target.
TEST(CFilterTest, SettleStartsABandWhereRunningItLongWouldTakeIt)
{
    struct Case
    {
        int type;
        double gain, frequency, q;
    };
    for (const Case c : {Case{4, 9.5, 1800, 1.7}, Case{0, -6.0, 7000, 0}, Case{2, 12.0, 120, 0},
                         Case{2, -4.0, 80, 0}, Case{1, 0, 95, 0}, Case{3, 0, 16000, 0}})
    {
        const auto settled = makeBand(c.type);
        const auto ran = makeBand(c.type);
        for (auto* band : {settled.get(), ran.get()})
        {
            band->prepare(48000);
            band->setGain(c.gain);
            band->setFrequency(c.frequency);
            band->setQ(c.q);
        }
        settled->settle();
        std::vector<double> silence(512, 0.0);
        for (int i = 0; i < 400; ++i)
            ran->process(silence.data(), 512);

        double settledB[7], settledA[6], ranB[7], ranA[6];
        settled->getCoefficients(settledB, settledA);
        ran->getCoefficients(ranB, ranA);
        // Both sections are compared index by index; b[6], the mix gain, has no a partner and is
        // compared after the loop.
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_NEAR(settledB[i], ranB[i], 1e-9) << "type " << c.type << " b" << i;
            EXPECT_NEAR(settledA[i], ranA[i], 1e-9) << "type " << c.type << " a" << i;
        }
        EXPECT_NEAR(settledB[6], ranB[6], 1e-9) << "type " << c.type << " mix gain";
        EXPECT_EQ(settled->getFrequency(), c.frequency);

        // No silent start: the first samples already come through the band.
        std::vector<double> tone(64);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = std::sin(0.3 * i);
        settled->process(tone.data(), 64);
        // Unlike a freshly prepared pass filter, which starts silent, a settled band lets the tone
        // through from its first samples.
        EXPECT_GT(std::abs(tone[10]), 1e-3) << "type " << c.type;
    }
}

TEST(CFilterTest, UpdateStepsFollowEvery257thSampleWhateverTheBlocks)
{
    // Block-size patterns are cycled until 3000 samples have run; {0, 513} includes empty blocks.
    // Checked after every block, the step counts must be total / 257 and total / 17, so the
    // cadence counter carries across block boundaries: blocks of 256 and 2 give 258 samples and
    // exactly one bell step.
    const std::vector<std::vector<int>> patterns = {{1}, {100}, {17, 300}, {256, 2, 1000}, {257}, {0, 513}};
    for (const auto& pattern : patterns)
    {
        FilterProbe<CParametric> bell;
        FilterProbe<CLowShelf> shelf;
        bell.prepare(48000);
        shelf.prepare(48000);
        std::vector<double> block(1000, 0.0);
        int total = 0;
        for (int n = 0; total < 3000; ++n)
        {
            const int size = pattern[n % pattern.size()];
            bell.process(block.data(), size);
            shelf.process(block.data(), size);
            total += size;
            ASSERT_EQ(bell.updateSteps, total / 257) << "after " << total;
            ASSERT_EQ(shelf.updateSteps, total / 17) << "after " << total;
        }
    }
}

// A band whose update steps always run: each one interpolates its (unchanged) targets again, which
// keeps the band from ever resting.
template <typename Band> class NeverResting : public FilterProbe<Band>
{
public:
    // Overriding the virtual update step is enough for process to call this version at every
    // cadence point.
    void updateStep() override
    {
        FilterProbe<Band>::updateStep();
        Band::updateCoefficients();
    }
};

// Runs a normal band beside one whose update steps never rest and requires bit-identical output on
// every block, so skipping update steps at rest must not change a single sample. A frequency of
// 2.7 times the minimum stays inside each tested band's range.
template <typename Band> void expectRestingChangesNothing()
{
    FilterProbe<Band> resting;
    NeverResting<Band> running;
    for (CFilter* filter : {static_cast<CFilter*>(&resting), static_cast<CFilter*>(&running)})
    {
        filter->prepare(48000);
        filter->setFrequency(filter->getMinFrequency() * 2.7);
        filter->setGain(6.5);
        filter->setQ(1.5);
    }
    std::vector<double> a(700), b(700);
    int time = 0;
    const auto run = [&](int samples, int blockSize)
    {
        // time counts samples across calls, so the input signal runs on without a break from block
        // to block.
        for (int done = 0; done < samples; done += blockSize, time += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
                a[i] = b[i] = std::sin(0.01 * (time + i)) + 0.3 * std::sin(0.9 * (time + i));
            resting.process(a.data(), blockSize);
            running.process(b.data(), blockSize);
            ASSERT_EQ(a, b) << "at " << time;
        }
    };
    // Long enough for every glide to come to rest, also the low shelf's.
    run(400000, 500);
    const int stepsAtRest = resting.updateSteps;
    run(20000, 500);
    EXPECT_EQ(resting.updateSteps, stepsAtRest) << "a resting band runs no update step";
    EXPECT_GT(running.updateSteps, stepsAtRest);

    // A new target wakes it at the update step where the cadence puts it, block sizes aside.
    resting.setGain(-3.0);
    running.setGain(-3.0);
    // 6993 samples are 21 blocks of 333, which do not line up with 257; the woken band must take
    // its steps at the same cadence points as the running one, so both reach exactly the same
    // gain.
    run(6993, 333);
    EXPECT_GT(resting.updateSteps, stepsAtRest);
    EXPECT_EQ(resting.getGain(), running.getGain());
}

TEST(CFilterTest, RestingBandsSkipTheirUpdateStepsWithoutChangingTheOutput)
{
    expectRestingChangesNothing<CParametric>();
    expectRestingChangesNothing<CLowShelf>();
    expectRestingChangesNothing<CHighpass>();
}

TEST(CFilterTest, BypassFreezesEverything)
{
    FilterProbe<CParametric> bell;
    bell.prepare(44100);
    bell.setGain(6);
    bell.setFrequency(1000);
    std::vector<double> block(600);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = std::cos(0.1 * i);
    // 200 samples leave the cadence counter at 200 with no step yet; the 600 bypassed samples must
    // not count, so 56 more reach 256 and one further sample makes the first update step.
    bell.process(block.data(), 200);
    bell.setBypassed(true);
    EXPECT_TRUE(bell.isBypassed());
    std::vector<double> copy = block;
    bell.process(copy.data(), 600);
    EXPECT_EQ(copy, block);
    EXPECT_EQ(bell.updateSteps, 0);
    bell.setBypassed(false);
    bell.process(block.data(), 56);
    EXPECT_EQ(bell.updateSteps, 0);
    bell.process(block.data(), 1);
    EXPECT_EQ(bell.updateSteps, 1);
}

TEST(CFilterTest, RampsTowardTheirTargets)
{
    FilterProbe<CParametric> bell;
    // 0 -> 600 Hz: 60, 114, ... and a snap once within 2 % (12 Hz) of the target.
    double f = bell.rampToward(0, 600);
    EXPECT_DOUBLE_EQ(f, 60);
    f = bell.rampToward(f, 600);
    EXPECT_DOUBLE_EQ(f, 114);
    int steps = 2;
    while (f != 600)
    {
        const double before = f;
        f = bell.rampToward(f, 600);
        ++steps;
        if (f == 600)
        {
            EXPECT_LT(600 - before, 12.0);
        }
    }
    EXPECT_LT(steps, 40);

    // 0 -> 16 dB: 38 ramp steps, then the snap.
    double g = 0;
    steps = 0;
    while (g != 16)
    {
        g = bell.rampToward(g, 16);
        ++steps;
    }
    EXPECT_EQ(steps, 39);

    // Towards 0 the value decays by 0.9 per step ...
    g = 6;
    for (int i = 0; i < 10; ++i)
        g = bell.rampToward(g, 0);
    EXPECT_NEAR(g, 6 * std::pow(0.9, 10), 1e-12);
    // ... and settles once within a tiny absolute distance.
    for (steps = 10; g != 0 && steps < 1000; ++steps)
        g = bell.rampToward(g, 0);
    EXPECT_EQ(g, 0);
    EXPECT_LT(steps, 200);
}

// After the gain returns to 0 and settles, a further 20000 samples must add no coefficient update:
// a band at rest stops recomputing.
TEST(CFilterTest, GainBackToZeroSettlesAndStopsRecomputing)
{
    FilterProbe<CLowShelf> shelf;
    shelf.prepare(44100);
    shelf.setFrequency(160);
    shelf.setGain(12);
    shelf.runUntilSettled();
    EXPECT_EQ(shelf.getGain(), 12);
    shelf.setGain(0);
    shelf.runUntilSettled();
    EXPECT_EQ(shelf.getGain(), 0);
    const int updates = shelf.coefficientUpdates;
    shelf.runUntilSettled(20000);
    EXPECT_EQ(shelf.coefficientUpdates, updates);
    // Settled at 0 dB the low shelf is transparent.
    for (double hz : {20.0, 160.0, 1000.0, 15000.0})
        EXPECT_NEAR(std::abs(shelf.response(hz, 44100)), 1.0, 1e-12) << hz;
}

TEST(CFilterTest, TargetsApplyAtTheNextUpdateStep)
{
    FilterProbe<CParametric> bell;
    bell.prepare(44100);
    bell.setFrequency(1200);
    bell.setGain(16);
    bell.setQ(2);
    // Until the first update step the current values stay at their constructed 0, whatever the
    // targets.
    EXPECT_EQ(bell.getFrequency(), 0);
    EXPECT_EQ(bell.getGain(), 0);
    EXPECT_EQ(bell.getQ(), 0);
    std::vector<double> block(257, 0.0);
    bell.process(block.data(), 256);
    EXPECT_EQ(bell.getGain(), 0);
    bell.process(block.data(), 1);
    // The 257th sample runs the first step: frequency 0.1 * 1200 = 120, gain 0.1 * 16 = 1.6, while
    // Q takes its target at once.
    EXPECT_DOUBLE_EQ(bell.getFrequency(), 120);
    EXPECT_DOUBLE_EQ(bell.getGain(), 1.6);
    EXPECT_EQ(bell.getQ(), 2); // Q jumps
    // Non-finite targets are ignored.
    bell.setGain(std::numeric_limits<double>::quiet_NaN());
    bell.setFrequency(std::numeric_limits<double>::infinity());
    bell.setQ(-std::numeric_limits<double>::infinity());
    // The three non-finite targets are dropped, so settling keeps the last finite ones of 16 dB,
    // 1200 Hz and Q 2.
    bell.runUntilSettled();
    EXPECT_EQ(bell.getGain(), 16);
    EXPECT_EQ(bell.getFrequency(), 1200);
    EXPECT_EQ(bell.getQ(), 2);
}

TEST(CFilterTest, WorkingCoefficientsGlide)
{
    struct Case
    {
        int type;
        double factor;
        int count;
        int period;
    };
    // count is how many table rows the band uses: 5 for the bell, 8 for the high-pass, 11 for the
    // low shelf; period is one update step.
    for (const Case c : {Case{4, kGlide, 5, 257}, Case{1, kGlide, 8, 257}, Case{2, kGlide / 16, 11, 17}})
    {
        const auto band = makeBand(c.type);
        band->prepare(48000);
        double b0[7], a0[6], b1[7], a1[6];
        band->getCoefficients(b0, a0);
        std::vector<double> block(c.period, 0.0);
        band->process(block.data(), c.period);
        band->getCoefficients(b1, a1);
        // Targets at the first positions, gain 0 dB, 48 kHz column.
        const int column = tables::findRateColumn(48000);
        const double* const* t = c.type == 4   ? tables::parametric[column]
                                 : c.type == 1 ? tables::highpass[column]
                                               : tables::lowShelf[column];
        // Table row order: first section b0 b1 b2 a1 a2, second section b3 b4 b5 a4 a5, then the
        // mix gain b6.
        const double* live0[11] = {&b0[0], &b0[1], &b0[2], &a0[1], &a0[2], &b0[3],
                                   &b0[4], &b0[5], &a0[4], &a0[5], &b0[6]};
        const double* live1[11] = {&b1[0], &b1[1], &b1[2], &a1[1], &a1[2], &b1[3],
                                   &b1[4], &b1[5], &a1[4], &a1[5], &b1[6]};
        // The high-pass uses eight rows, and its row 7 is a4 rather than b5, as in
        // SettledBandsSitOnTheirTableEntries.
        if (c.type == 1)
        {
            live0[7] = &a0[4];
            live1[7] = &a1[4];
        }
        for (int i = 0; i < c.count; ++i)
        {
            // The low shelf's last row is the mix gain, whose target at 0 dB is k = 10^(0/20) - 1
            // = 0 rather than a table entry; every other target is the entry of the first
            // position.
            const double target = i < c.count - (c.type == 2 ? 1 : 0) ? t[i][0] : 0.0; // k = 0 at 0 dB
            EXPECT_NEAR(*live1[i], c.factor * target + (1 - c.factor) * *live0[i], 1e-15)
                << c.type << ", " << i;
        }
    }
}

TEST(CFilterTest, FindSegmentOnAndBetweenPositions)
{
    FilterProbe<CParametric> bell;
    const double* steps = CParametric::kFrequencySteps;
    struct Case
    {
        double value;
        int index;
        double fraction;
    };
    // The fraction is linear in Hz between neighbouring steps: 41.5 lies midway between 33 and 50.
    // Values below the first step clamp to index 0 and fraction 0, values above the last to index
    // 18 and fraction 1. The last step itself is also index 18 with fraction 1, so index + 1
    // always stays within the 20 steps.
    const Case cases[] = {{33, 0, 0},     {50, 1, 0}, {41.5, 0, 0.5}, {15000, 18, 0},
                          {18000, 18, 1}, {0, 0, 0},  {1e6, 18, 1},   {1000, 9, 0.5}};
    for (const Case& c : cases)
    {
        int index = -1;
        double fraction = -1;
        bell.findSegment(c.value, steps, 20, &fraction, &index);
        EXPECT_EQ(index, c.index) << c.value;
        EXPECT_DOUBLE_EQ(fraction, c.fraction) << c.value;
    }
}

TEST(CFilterTest, SettledBandsSitOnTheirTableEntries)
{
    // On a step position, interpolation gives the table entry itself.
    FilterProbe<CHighpass> highpass;
    highpass.prepare(96000);
    highpass.setFrequency(95);
    highpass.runUntilSettled();
    double b[7], a[6];
    highpass.getCoefficients(b, a);
    const int column = tables::findRateColumn(96000);
    // The high-pass's eight live coefficients in table row order; 95 Hz is its step at index 3.
    const double want[8] = {b[0], b[1], b[2], a[1], a[2], b[3], b[4], a[4]};
    for (int c = 0; c < 8; ++c)
        EXPECT_NEAR(want[c], tables::highpass[column][c][3], 1e-12) << c;
    // A 95 Hz high-pass at 48 kHz is 3 dB down at 95 Hz.
    FilterProbe<CHighpass> at48k;
    at48k.prepare(48000);
    at48k.setFrequency(95);
    at48k.runUntilSettled();
    EXPECT_NEAR(20 * std::log10(std::abs(at48k.response(95, 48000))), -3.01, 0.01);
    EXPECT_NEAR(20 * std::log10(std::abs(at48k.response(50, 48000))), -16.82, 0.01);
}

TEST(CFilterTest, RateColumnSelection)
{
    struct Case
    {
        double rate;
        int column;
    };
    // Rates within a small distance of a column match it (44100.5 and 44099.9 give column 0);
    // every other rate, including 32000, 384000, zero, negative, NaN and infinity, falls back to
    // column 0.
    const Case cases[] = {{44100, 0},
                          {44100.5, 0},
                          {44099.9, 0},
                          {48000.0, 1},
                          {88200, 2},
                          {96000, 3},
                          {176400, 4},
                          {192000, 5},
                          {22050, 0},
                          {32000, 0},
                          {384000, 0},
                          {0, 0},
                          {-48000, 0},
                          {std::numeric_limits<double>::quiet_NaN(), 0},
                          {std::numeric_limits<double>::infinity(), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(tables::findRateColumn(c.rate), c.column) << c.rate;

    // A band picks the column of its rate: a 1200 Hz bell lands elsewhere at 44.1 and 48 kHz tables.
    FilterProbe<CParametric> bell;
    // The targets are set before prepare, yet the band still runs on the 48 kHz column that
    // prepare picks.
    bell.setFrequency(1200);
    bell.setGain(16);
    bell.setQ(4);
    bell.prepare(48000.0);
    bell.runUntilSettled();
    EXPECT_NEAR(20 * std::log10(std::abs(bell.response(1200, 48000))), 16.52, 0.45);
    EXPECT_NEAR(20 * std::log10(std::abs(bell.response(1000, 48000))), 13.20, 0.45);
}

TEST(CFilterTest, CutsInvertBoosts)
{
    // Layout 2 bands: the cut at -g is the exact inverse of the boost at +g.
    struct Case
    {
        int type;
        double frequency, gain, q;
    };
    // The high shelf ignores Q, so its cases pass 0 for it.
    for (const Case c :
         {Case{4, 1200, 6, 1}, Case{4, 75, 12.3, 3.1}, Case{0, 10000, 16, 0}, Case{0, 5000, 2.5, 0}})
    {
        const auto boost = std::make_unique<FilterProbe<CParametric>>();
        const auto cutBand = std::make_unique<FilterProbe<CParametric>>();
        const auto shelfBoost = std::make_unique<FilterProbe<CHighShelf>>();
        const auto shelfCut = std::make_unique<FilterProbe<CHighShelf>>();
        CFilter* up = c.type == 4 ? static_cast<CFilter*>(boost.get()) : shelfBoost.get();
        CFilter* down = c.type == 4 ? static_cast<CFilter*>(cutBand.get()) : shelfCut.get();
        for (CFilter* band : {up, down})
        {
            band->prepare(44100);
            band->setFrequency(c.frequency);
            band->setQ(c.q);
        }
        up->setGain(c.gain);
        down->setGain(-c.gain);
        std::vector<double> block(512, 0.0);
        // 300 blocks of 512 samples give both bands time to glide onto their targets before their
        // responses are multiplied.
        for (int i = 0; i < 300; ++i)
        {
            up->process(block.data(), 512);
            down->process(block.data(), 512);
        }
        for (double hz : {20.0, 100.0, 1000.0, 5000.0, 12000.0, 20000.0})
        {
            const auto r = c.type == 4 ? boost->response(hz, 44100) * cutBand->response(hz, 44100)
                                       : shelfBoost->response(hz, 44100) * shelfCut->response(hz, 44100);
            EXPECT_NEAR(std::abs(r), 1.0, 1e-9) << c.type << " at " << hz;
        }
    }

    // The low shelf's cut block mirrors its boost block, with k = 10^(g/20) - 1 on either side.
    FilterProbe<CLowShelf> up, down;
    for (auto* band : {&up, &down})
    {
        band->prepare(44100);
        band->setFrequency(160);
    }
    up.setGain(16);
    down.setGain(-16);
    up.runUntilSettled();
    // One band settles by running and the other through settle(), so the mirror test also checks
    // that both routes end on the same coefficients.
    down.settle();
    for (double hz : {20.0, 110.0, 553.0, 1000.0, 3052.0, 15000.0})
        EXPECT_NEAR(20 * std::log10(std::abs(up.response(hz, 44100) * down.response(hz, 44100))), 0.0, 0.01)
            << hz;
    // At 110 Hz a 16 dB boost at 160 Hz rises to about 17.16 dB, above its nominal gain, and at
    // 553 Hz it has fallen to half, 8 dB.
    EXPECT_NEAR(20 * std::log10(std::abs(up.response(110, 44100))), 17.16, 0.05);
    EXPECT_NEAR(20 * std::log10(std::abs(up.response(553, 44100))), 8.0, 0.05);
}

TEST(CFilterTest, LowShelfSmallCutUsesTheTwoDbCutShape)
{
    FilterProbe<CLowShelf> shelf;
    shelf.prepare(44100);
    shelf.setFrequency(270);
    shelf.setGain(-1);
    shelf.runUntilSettled();
    double b[7], a[6];
    shelf.getCoefficients(b, a);
    // Rows in table order without the mix gain; column 0 is 44.1 kHz, and 48 + 4 is the entry at
    // offset 48 plus position 4, which is 270 among the low shelf's six positions.
    const double live[10] = {b[0], b[1], b[2], a[1], a[2], b[3], b[4], b[5], a[4], a[5]};
    for (int c = 0; c < 10; ++c)
        EXPECT_NEAR(live[c], tables::lowShelf[0][c][48 + 4], 1e-12) << c;
    // The depth still enters through the mix gain, k = 10^(-1/20) - 1, about -0.109.
    EXPECT_NEAR(b[6], std::pow(10.0, -1.0 / 20) - 1, 1e-12);
}

TEST(CFilterTest, ParametersDifferOnlyOnAxesTheBandHas)
{
    FilterProbe<CHighpass> highpass;
    // setParameters sets the current values directly, without a ramp, and its last argument
    // decides whether the coefficients are recomputed; false leaves the update counter unchanged.
    highpass.setParameters(0, 95, 0, true);
    // The high-pass has only a frequency axis, so a different gain or Q alone does not count as a
    // difference.
    EXPECT_FALSE(highpass.parametersDiffer(6, 95, 0));
    EXPECT_TRUE(highpass.parametersDiffer(0, 160, 0));
    // A difference on an absent axis does not hide one on a present axis.
    EXPECT_TRUE(highpass.parametersDiffer(0, 160, 2));
    FilterProbe<CParametric> bell;
    bell.setParameters(3, 600, 1, true);
    EXPECT_EQ(bell.getGain(), 3);
    EXPECT_EQ(bell.getFrequency(), 600);
    EXPECT_EQ(bell.getQ(), 1);
    EXPECT_FALSE(bell.parametersDiffer(3, 600, 1));
    EXPECT_TRUE(bell.parametersDiffer(3, 600, 2));
    const int updates = bell.coefficientUpdates;
    bell.setParameters(3, 600, 1, false);
    EXPECT_EQ(bell.coefficientUpdates, updates);
}

namespace
{
// Targets come from setParameters (the glide only mixes them with earlier stable sets).
template <typename Band> void expectStableInterpolatedSets()
{
    FilterProbe<Band> band;
    // Frequencies run 10 % past both ends of the range and gains to ±16.5, so interpolation beyond
    // the tables is covered as well.
    const double fLow = band.getMinFrequency() * 0.9, fHigh = band.getMaxFrequency() * 1.1;
    std::vector<double> gains{0.0}, qs{0.0};
    if (band.hasGain())
        for (double g = -16.5; g <= 16.6; g += 0.3)
            gains.push_back(g);
    if (band.hasQ())
        qs = {0.5, 0.667, 0.8, 1, 1.5, 2, 2.333, 3, 4, 5};
    for (double rate : tables::kRateColumns)
    {
        band.prepare(rate);
        for (double q : qs)
            for (double g : gains)
                for (int i = 0; i <= 80; ++i)
                {
                    const double f = fLow * std::pow(fHigh / fLow, i / 80.0);
                    band.setParameters(g, f, q, true);
                    const double* t = band.targets;
                    // t[3] and t[4] are the first section's a1 and a2; every band must have its
                    // poles inside the unit circle.
                    ASSERT_LT(poleRadius(t[3], t[4]), 1.0)
                        << rate << " Hz: " << g << " dB, " << f << " Hz, Q " << q;
                    if (band.getType() == CFilter::kLayoutBiquad)
                    {
                        ASSERT_GT(t[0], 0.0);
                        // Normalised by b0, the numerator's roots must lie inside the unit circle
                        // too, so the section's inverse, the matching cut, is also stable.
                        ASSERT_LT(poleRadius(t[1] / t[0], t[2] / t[0]), 1.0)
                            << rate << " Hz: " << g << " dB, " << f;
                    }
                    if (band.getType() == CFilter::kLayoutBiquadFirstOrder)
                    {
                        // In this layout t[7] is the first-order section's a4, whose single pole
                        // must be below 1 in magnitude.
                        ASSERT_LT(std::fabs(t[7]), 1.0) << rate << " Hz: " << f;
                    }
                    if (band.getType() == CFilter::kLayoutTwoBiquadsMixed)
                    {
                        ASSERT_LT(poleRadius(t[8], t[9]), 1.0)
                            << rate << " Hz: " << g << " dB, " << f << " Hz";
                        // t[8] and t[9] are the second section's poles; t[10] is the mix gain k,
                        // and k > -1 keeps the gain factor 1 + k positive.
                        ASSERT_GT(t[10], -1.0);
                    }
                }
    }
}
} // namespace

TEST(CFilterTest, EveryInterpolatedSetIsStable)
{
    expectStableInterpolatedSets<CParametric>();
    expectStableInterpolatedSets<CHighShelf>();
    expectStableInterpolatedSets<CLowShelf>();
    expectStableInterpolatedSets<CHighpass>();
    expectStableInterpolatedSets<CLowpass>();
}

TEST(CFilterTest, NonFiniteInputDoesNotPoisonTheBand)
{
    const double poisons[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (int type = 0; type < 5; ++type)
        for (double poison : poisons)
        {
            const auto band = makeBand(type);
            band->prepare(44100);
            band->setFrequency(band->getMinFrequency() * 2);
            band->setGain(-6);
            band->setQ(1);
            std::vector<double> block(300);
            for (int n = 0; n < 20; ++n)
            {
                for (size_t i = 0; i < block.size(); ++i)
                    block[i] = std::sin(0.01 * i);
                band->process(block.data(), 300);
            }
            // The poison is placed at sample 100 after 20 warm-up blocks, so the band's history is
            // fully in use when it enters.
            block[100] = poison;
            band->process(block.data(), 300);
            // From the next block on, finite input gives finite output again.
            for (int n = 0; n < 3; ++n)
            {
                for (size_t i = 0; i < block.size(); ++i)
                    block[i] = std::sin(0.01 * i);
                band->process(block.data(), 300);
                for (double s : block)
                    ASSERT_TRUE(std::isfinite(s)) << "type " << type << ", block " << n;
            }
        }
}

TEST(CFilterTest, DecayedHistoryIsFlushedAtBlockEnds)
{
    FilterProbe<CHighpass> highpass;
    highpass.prepare(44100);
    // The input is tiny, and once the block ends every history slot must hold exactly zero.
    std::vector<double> block(512, 1e-250);
    highpass.process(block.data(), 512);
    for (int i = 0; i < CFilter::kHistorySize; ++i)
    {
        EXPECT_EQ(highpass.inputHistory[i], 0.0) << i;
        EXPECT_EQ(highpass.outputHistory[i], 0.0) << i;
    }
}

namespace
{
// Drives a band and its literal form with the same automation (every control moving between blocks
// of varied length, boosts turning into cuts, values past the table ends) and answers the largest
// deviation of the band's output, relative to the output's peak.
template <typename Band> double deviationFromLiteralForm(double rate)
{
    // The automation drives the gain up to ±17 dB and the frequency from 0.9 of the minimum to
    // about 0.1 of the range past the maximum. Q runs from 0.4 to 4.2, and the blocks vary in
    // length, so updates land both mid-block and on block edges.
    Band band;
    LiteralBand<Band> literal;
    band.prepare(rate);
    literal.prepare(rate);
    const int blockSizes[] = {1, 17, 300, 16, 1000, 257, 3, 512, 34};
    const double lowest = band.getMinFrequency(), highest = band.getMaxFrequency();
    double largest = 0.0, peak = 0.0, phase = 0.0;
    int blockIndex = 0;
    for (int round = 0; round < 8; ++round)
        for (const int blockSize : blockSizes)
        {
            const double t = 0.41 * ++blockIndex;
            const double gain = 17.0 * std::sin(t) * std::cos(0.3 * t);
            const double frequency = lowest * 0.9 + (highest - lowest) * 0.55 * (1.0 + std::sin(0.7 * t));
            const double q = 2.3 + 1.9 * std::cos(1.1 * t);
            band.setGain(gain);
            band.setFrequency(frequency);
            band.setQ(q);
            literal.setGain(gain);
            literal.setFrequency(frequency);
            literal.setQ(q);

            std::vector<double> samples(static_cast<size_t>(blockSize));
            for (double& sample : samples)
            {
                // The phase step is scaled by 48000 / rate, so the test tone keeps the same
                // frequencies in Hz at every rate.
                phase += 0.01 * 48000.0 / rate;
                sample = 0.6 * std::sin(37.0 * phase) + 0.3 * std::sin(3.0 * phase);
            }
            std::vector<double> expected = samples;
            band.process(samples.data(), blockSize);
            literal.process(expected.data(), blockSize);
            for (int i = 0; i < blockSize; ++i)
            {
                peak = std::max(peak, std::abs(expected[i]));
                largest = std::max(largest, std::abs(samples[i] - expected[i]));
            }
        }
    EXPECT_GT(peak, 0.1);
    // Dividing by the peak makes the bound relative: 1e-9 of the output's peak is -180 dB.
    return largest / peak;
}
} // namespace

// The update steps skip work that changes nothing and take their internal steps directly; what they
// compute must stay what the algorithms state, to within -180 dB of the output.
TEST(CFilterTest, UnderAutomationMatchesTheLiteralAlgorithmsAtEveryRate)
{
    for (const double rate : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 32000.0})
    {
        SCOPED_TRACE(rate);
        EXPECT_LE(deviationFromLiteralForm<CParametric>(rate), 1e-9);
        EXPECT_LE(deviationFromLiteralForm<CHighShelf>(rate), 1e-9);
        EXPECT_LE(deviationFromLiteralForm<CLowShelf>(rate), 1e-9);
        EXPECT_LE(deviationFromLiteralForm<CHighpass>(rate), 1e-9);
        EXPECT_LE(deviationFromLiteralForm<CLowpass>(rate), 1e-9);
    }
}
