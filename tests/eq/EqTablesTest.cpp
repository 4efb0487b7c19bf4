/*
 * Checks the generated coefficient tables for the parametric bell, high shelf, low shelf,
 * high-pass and low-pass filters at every rate column against the design helpers from
 * EqTableDesign.h. Each table holds one array per coefficient for each rate column, and a filter
 * setting is a single flat index into those arrays, so the anonymous-namespace helpers gather one
 * entry's coefficients before evaluating it. The tests compare entries with their analogue
 * magnitude curves, with given reference rows, with closed-form pass designs, and with flatness
 * and pole/zero radius limits. The low shelf gets extra checks on its levels, half-way
 * frequencies, dips, cut/boost symmetry and section shapes. Worst deviations are printed alongside
 * the gtest results.
 */
#include "EqTableDesign.h"

#include "CHighShelf.h"
#include "CHighpass.h"
#include "CLowShelf.h"
#include "CLowpass.h"
#include "CParametric.h"
#include "CoefficientTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>

using namespace eqTables;
namespace tables = tolvan::coefficientTables;
using tables::kNumRateColumns;
using tables::kRateColumns;
using tolvan::CHighpass;
using tolvan::CHighShelf;
using tolvan::CLowpass;
using tolvan::CLowShelf;
using tolvan::CParametric;

namespace
{
// Largest allowed dB gap between a table entry's response and its analogue target over the check
// grid.
constexpr double kBellToleranceDb = 0.45;
constexpr double kHighShelfToleranceDb = 0.35;
// Sizes of the step arrays of each filter class, used as the strides of the flat entry index. For
// bells the index is iF + kBellF * (iG + kBellG * iQ), so frequency varies fastest, then gain,
// then Q.
constexpr int kBellF = static_cast<int>(std::size(CParametric::kFrequencySteps));
constexpr int kBellG = static_cast<int>(std::size(CParametric::kGainSteps));
constexpr int kBellQ = static_cast<int>(std::size(CParametric::kQSteps));
constexpr int kShelfF = static_cast<int>(std::size(CHighShelf::kFrequencySteps));
constexpr int kShelfG = static_cast<int>(std::size(CHighShelf::kGainSteps));
constexpr int kLowF = static_cast<int>(std::size(CLowShelf::kFrequencySteps));
constexpr int kLowG = static_cast<int>(std::size(CLowShelf::kGainSteps));
// Number of low-shelf entries for one gain sign. The boost entries fill indices 0 to kLowBlock -
// 1, and the matching cut for boost entry idx sits at kLowBlock + idx.
constexpr int kLowBlock = kLowF * kLowG;

// Reads entry idx from five coefficient columns into a Biquad, in the column order of the table.
Biquad biquadAt(const double* const (&table)[5], int idx)
{
    return {table[0][idx], table[1][idx], table[2][idx], table[3][idx], table[4][idx]};
}

// Copies entry idx from each of the N coefficient columns into one contiguous row. This lets the
// ten-coefficient low-shelf and eight-coefficient pass entries be passed on as a plain pointer.
template <size_t N> std::array<double, N> rowAt(const double* const (&table)[N], int idx)
{
    std::array<double, N> row{};
    for (size_t c = 0; c < N; ++c)
        row[c] = table[c][idx];
    return row;
}

double dB(double magnitude)
{
    // Converts a linear magnitude to decibels, so a magnitude of 10 gives 20 dB.
    return 20 * std::log10(magnitude);
}

// Turns a gain in dB into linear gain minus one, the k that the low-shelf magnitude helpers take.
// For example, 16 dB gives about 6.31 - 1 = 5.31, 0 dB gives 0 and -16 dB gives about -0.84.
double kOf(double gainDb)
{
    return std::pow(10.0, gainDb / 20.0) - 1.0;
}

// Keeps the largest error seen so far, together with the rate column, the flat entry index and the
// frequency where it occurred.
struct Worst
{
    double errorDb = 0;
    int rate = 0, position = 0;
    double hz = 0;
    void take(double error, int r, int p, double at)
    {
        // The comparison is strict, so a tie keeps the first record, and errors of zero or less
        // never replace the zero start.
        if (error > errorDb)
            *this = {error, r, p, at};
    }
};
} // namespace

// Every designed bell and high-shelf entry at every rate against its analogue response.
TEST(EqTablesTest, DesignedEntriesFollowTheirAnalogueResponses)
{
    Worst bells, bellsPerRate[kNumRateColumns], shelves, shelvesPerRate[kNumRateColumns];
    for (int r = 0; r < kNumRateColumns; ++r)
    {
        const double fs = kRateColumns[r];
        // A fresh grid per rate, since its top end depends on the sampling rate.
        const auto grid = logGrid(20.0, upperCheckFrequency(fs), kCheckPoints);
        for (int iQ = 0; iQ < kBellQ; ++iQ)
            for (int iG = 0; iG < kBellG; ++iG)
                for (int iF = 0; iF < kBellF; ++iF)
                {
                    // For example, iF = 10, iG = 8 and iQ = 1 give 10 + kBellF * (8 + kBellG), the
                    // "bell 1200 Hz 16 dB Q 1" slot used below.
                    const int idx = iF + kBellF * (iG + kBellG * iQ);
                    const Biquad s = biquadAt(tables::parametric[r], idx);
                    const double centre = CParametric::kFrequencySteps[iF];
                    double at = 0;
                    // worstErrorDb compares the digital response with the analogue bell at each
                    // grid frequency, returns the largest dB gap and writes where it occurred into
                    // at.
                    const double error = worstErrorDb(
                        [&](double hz) { return biquadMagnitude(s, hz, fs); },
                        [&](double hz) { return bellMagnitude(hz, centre, bellShape(iQ, iG)); }, grid, &at);
                    EXPECT_LE(error, kBellToleranceDb)
                        << "bell " << centre << " Hz, gain " << iG << ", Q " << iQ << " at " << fs
                        << " Hz, worst at " << at << " Hz";
                    // Tracks both the overall worst entry and the worst entry per rate, for the
                    // two summary printouts.
                    bells.take(error, r, idx, at);
                    bellsPerRate[r].take(error, r, idx, at);
                }
        for (int iG = 0; iG < kShelfG; ++iG)
            for (int iF = 0; iF < kShelfF; ++iF)
            {
                const int idx = iF + kShelfF * iG;
                const Biquad s = biquadAt(tables::highShelf[r], idx);
                double at = 0;
                const double error =
                    worstErrorDb([&](double hz) { return biquadMagnitude(s, hz, fs); },
                                 [&](double hz)
                                 { return highShelfMagnitude(hz, highShelfCorner(iF), highShelfShape(iG)); },
                                 grid, &at);
                EXPECT_LE(error, kHighShelfToleranceDb)
                    << "high shelf " << CHighShelf::kFrequencySteps[iF] << " Hz, gain " << iG << " at " << fs
                    << " Hz, worst at " << at << " Hz";
                shelves.take(error, r, idx, at);
                shelvesPerRate[r].take(error, r, idx, at);
            }
    }
    // The printed entry is the flat index, and the rate is shown as its column's sampling rate.
    std::printf("[ worst    ] bell %.3f dB (entry %d at %.0f Hz, %.0f Hz); high shelf %.3f dB (entry %d at "
                "%.0f Hz, %.0f Hz)\n",
                bells.errorDb, bells.position, kRateColumns[bells.rate], bells.hz, shelves.errorDb,
                shelves.position, kRateColumns[shelves.rate], shelves.hz);
    for (int r = 0; r < kNumRateColumns; ++r)
        std::printf("[ worst    ]   %6.0f Hz: bell %.3f dB, high shelf %.3f dB\n", kRateColumns[r],
                    bellsPerRate[r].errorDb, shelvesPerRate[r].errorDb);

    // The low shelf has no tolerance against its analogue shape (its facts are checked below); the
    // worst deviation is reported all the same.
    Worst lows;
    for (int r = 0; r < kNumRateColumns; ++r)
    {
        const double fs = kRateColumns[r];
        const auto grid = logGrid(20.0, upperCheckFrequency(fs), kCheckPoints);
        for (int iG = 0; iG < kLowG; ++iG)
            for (int iF = 0; iF < kLowF; ++iF)
            {
                const int idx = iF + kLowF * iG;
                const auto row = rowAt(tables::lowShelf[r], idx);
                // The k from the step's nominal gain must match the one the table row was designed
                // for, because lowShelfMagnitude combines the row with k.
                const double k = kOf(CLowShelf::kGainSteps[iG]);
                double at = 0;
                // Only boost indices below kLowBlock are visited, so lowShelfAnalogues() is
                // indexed with boost entries only.
                const double error = worstErrorDb(
                    [&](double hz) { return lowShelfMagnitude(row.data(), k, hz, fs); },
                    [&](double hz) { return lowShelfAnalogueMagnitude(hz, k, lowShelfAnalogues()[idx]); },
                    grid, &at);
                lows.take(error, r, idx, at);
            }
    }
    std::printf("[ worst    ] low shelf against its analogue shape %.3f dB (entry %d at %.0f Hz, %.0f Hz)\n",
                lows.errorDb, lows.position, kRateColumns[lows.rate], lows.hz);
}

namespace
{
// Level in dB of low-shelf entry idx at rate column rate and frequency hz. The row is evaluated
// with the k of gainDb, so a cut entry needs its negative gain.
double lowShelfLevelDb(int rate, int idx, double gainDb, double hz)
{
    const auto row = rowAt(tables::lowShelf[rate], idx);
    return dB(lowShelfMagnitude(row.data(), kOf(gainDb), hz, kRateColumns[rate]));
}

// Undoes the bilinear transform on the first section's poles and returns their analogue natural
// frequency as a multiple of the entry's nominal frequency step. A ratio of 1 means the poles sit
// at the nominal frequency.
double firstSectionPoleRatio(int rate, int idx)
{
    const auto row = rowAt(tables::lowShelf[rate], idx);
    const double fs = kRateColumns[rate];
    // The roots of z^2 + a1 z + a2 are taken in complex arithmetic, so complex pole pairs with
    // a1^2 < 4 a2 work too.
    const Complex d = std::sqrt(Complex(row[3] * row[3] - 4 * row[4]));
    const Complex z0 = (-row[3] + d) / 2.0, z1 = (-row[3] - d) / 2.0;
    // Maps each pole back through s = 2 fs (z - 1) / (z + 1), with no prewarping.
    const Complex s0 = 2 * fs * (z0 - 1.0) / (z0 + 1.0), s1 = 2 * fs * (z1 - 1.0) / (z1 + 1.0);
    // The square root of |s0 s1| is the natural frequency in rad/s. idx % kLowF recovers the
    // frequency position for both boost and cut entries, because kLowBlock is a multiple of kLowF.
    return std::sqrt(std::abs(s0 * s1)) / (2 * M_PI) / CLowShelf::kFrequencySteps[idx % kLowF];
}
} // namespace

// Finds the frequency where an entry's level crosses half its gain by bisecting between 10 Hz and
// 20 kHz. The search assumes the level is above gainDb / 2 below the crossing and below it above
// the crossing.
double lowShelfHalfWayHz(int rate, int idx, double gainDb)
{
    double low = 10, high = 20000;
    for (int i = 0; i < 60; ++i)
    {
        // Bisection takes the geometric midpoint. Sixty halvings of the 2000:1 log range shrink
        // the bracket to rounding size.
        const double mid = std::sqrt(low * high);
        (lowShelfLevelDb(rate, idx, gainDb, mid) > gainDb / 2 ? low : high) = mid;
    }
    // Returns the geometric centre of the final bracket.
    return std::sqrt(low * high);
}

TEST(EqTablesTest, GivenRowsSitInTheirSlots)
{
    // One expected row: the table at rate column 0, the number of coefficients per entry, the flat
    // index and the reference coefficients.
    struct Case
    {
        const char* name;
        const double* const* table;
        int coefficients, idx;
        const double* row;
    };
    // Same flat layout as kBellF, kBellG and kBellQ describe.
    const auto bell = [](int iF, int iG, int iQ) { return iF + kBellF * (iG + kBellG * iQ); };
    // Shelf gain index 8 and low-shelf gain index 7 are the 16 dB slots these names give. The cut
    // row adds kLowBlock to the matching boost index.
    const Case cases[] = {
        {"high-pass 20 Hz", tables::highpass[0], 8, 0, kHighpass20Hz},
        {"low-pass 18 kHz", tables::lowpass[0], 8, 15, kLowpass18kHz},
        {"bell 1200 Hz 0 dB Q 1", tables::parametric[0], 5, bell(10, 0, 1), kBell1200Flat},
        {"bell 1200 Hz 16 dB Q 1", tables::parametric[0], 5, bell(10, 8, 1), kBell1200Q1},
        {"bell 1200 Hz 16 dB Q 4", tables::parametric[0], 5, bell(10, 8, 3), kBell1200Q4},
        {"high shelf 10 kHz 0 dB", tables::highShelf[0], 5, 3, kHighShelf10kFlat},
        {"high shelf 10 kHz 16 dB", tables::highShelf[0], 5, 3 + kShelfF * 8, kHighShelf10k16},
        {"low shelf 160 Hz +2 dB", tables::lowShelf[0], 10, 3, kLowShelf160Boost2},
        {"low shelf 160 Hz +16 dB", tables::lowShelf[0], 10, 3 + kLowF * 7, kLowShelf160Boost16},
        {"low shelf 160 Hz -16 dB", tables::lowShelf[0], 10, kLowBlock + 3 + kLowF * 7, kLowShelf160Cut16},
    };
    // EXPECT_EQ on doubles, so each table value must equal its reference bit for bit.
    for (const Case& c : cases)
        for (int i = 0; i < c.coefficients; ++i)
            EXPECT_EQ(c.table[i][c.idx], c.row[i]) << c.name << ", coefficient " << i;
}

TEST(EqTablesTest, ZeroDbEntriesAreFlat)
{
    for (int r = 0; r < kNumRateColumns; ++r)
    {
        for (int iQ = 0; iQ < kBellQ; ++iQ)
            for (int iF = 0; iF < kBellF; ++iF)
            {
                // With gain index 0 the flat index reduces to iF + kBellF * kBellG * iQ.
                const Biquad s = biquadAt(tables::parametric[r], iF + kBellF * kBellG * iQ);
                // A unit b0 with numerator equal to denominator makes the transfer function
                // exactly 1 at every frequency.
                EXPECT_TRUE(s.b0 == 1 && s.b1 == s.a1 && s.b2 == s.a2)
                    << "bell " << iF << ", Q " << iQ << ", rate " << r;
            }
        for (int iF = 0; iF < kShelfF; ++iF)
        {
            const Biquad s = biquadAt(tables::highShelf[r], iF);
            EXPECT_TRUE(s.b0 == 1 && s.b1 == s.a1 && s.b2 == s.a2) << "high shelf " << iF << ", rate " << r;
        }
    }
}

// Cuts turn numerators into denominators, so layout-2 numerators must be minimum phase too.
TEST(EqTablesTest, EverySectionIsStable)
{
    for (int r = 0; r < kNumRateColumns; ++r)
    {
        // Bells and high shelves need b0 > 0 and zeros inside the unit circle, as well as stable
        // poles.
        for (int idx = 0; idx < kBellF * kBellG * kBellQ; ++idx)
        {
            const Biquad s = biquadAt(tables::parametric[r], idx);
            EXPECT_GT(s.b0, 0) << "bell " << idx << ", rate " << r;
            EXPECT_LT(largestZeroRadius(s), 1.0) << "bell " << idx << ", rate " << r;
            EXPECT_LT(largestPoleRadius(s.a1, s.a2), 1.0) << "bell " << idx << ", rate " << r;
        }
        for (int idx = 0; idx < kShelfF * kShelfG; ++idx)
        {
            const Biquad s = biquadAt(tables::highShelf[r], idx);
            EXPECT_GT(s.b0, 0) << "high shelf " << idx << ", rate " << r;
            EXPECT_LT(largestZeroRadius(s), 1.0) << "high shelf " << idx << ", rate " << r;
            EXPECT_LT(largestPoleRadius(s.a1, s.a2), 1.0) << "high shelf " << idx << ", rate " << r;
        }
        // Both the boost and the cut block are covered, and each has two sections whose
        // denominators sit at columns 3-4 and 8-9.
        for (int idx = 0; idx < 2 * kLowBlock; ++idx)
        {
            const auto row = rowAt(tables::lowShelf[r], idx);
            EXPECT_LT(largestPoleRadius(row[3], row[4]), 1.0) << "low shelf " << idx << ", rate " << r;
            EXPECT_LT(largestPoleRadius(row[8], row[9]), 1.0) << "low shelf " << idx << ", rate " << r;
        }
        // Pass entries hold a biquad denominator at columns 3-4 and a first-order pole at column
        // 7, stable when its magnitude is below 1.
        for (const auto* table : {&tables::highpass[r], &tables::lowpass[r]})
        {
            // The position counts are fixed here, 15 for high-pass and 16 for low-pass, rather
            // than read from the step arrays.
            const int positions = table == &tables::highpass[r] ? 15 : 16;
            for (int idx = 0; idx < positions; ++idx)
            {
                const auto row = rowAt(*table, idx);
                EXPECT_LT(largestPoleRadius(row[3], row[4]), 1.0);
                EXPECT_LT(std::fabs(row[7]), 1.0);
            }
        }
    }
}

TEST(EqTablesTest, PassTablesFollowTheirClosedForms)
{
    for (int r = 0; r < kNumRateColumns; ++r)
    {
        const double fs = kRateColumns[r];
        for (int iF = 0; iF < static_cast<int>(std::size(CHighpass::kFrequencySteps)); ++iF)
        {
            const double hz = CHighpass::kFrequencySteps[iF];
            const auto row = rowAt(tables::highpass[r], iF);
            const auto exact = highpassSections(hz, fs);
            // Relative tolerance, so a coefficient whose closed-form value is zero must be exactly
            // zero.
            for (int c = 0; c < 8; ++c)
                EXPECT_NEAR(row[c], exact[c], 5e-10 * std::fabs(exact[c]))
                    << "high-pass " << hz << " Hz, rate " << fs;
            EXPECT_EQ(row[5], row[0]); // b3 is b0, not -b4
            // A high-pass must block DC. Near-unity gain at Nyquist is required only for corners
            // at or below 330 Hz.
            EXPECT_LT(passMagnitude(row, 0.0, fs), 1e-6) << hz;
            if (hz <= 330)
            {
                EXPECT_NEAR(passMagnitude(row, fs / 2, fs), 1.0, 3e-4)
                    << "high-pass " << hz << " Hz, rate " << fs;
            }
        }
        for (int iF = 0; iF < static_cast<int>(std::size(CLowpass::kFrequencySteps)); ++iF)
        {
            const double hz = CLowpass::kFrequencySteps[iF];
            const auto row = rowAt(tables::lowpass[r], iF);
            const auto exact = lowpassSections(hz, fs);
            for (int c = 0; c < 8; ++c)
                EXPECT_NEAR(row[c], exact[c], 5e-10 * std::fabs(exact[c]))
                    << "low-pass " << hz << " Hz, rate " << fs;
            // 10 significant digits leave a few parts in a million at the low positions and high rates.
            EXPECT_NEAR(passMagnitude(row, 0.0, fs), 1.0, 1e-4) << hz;
            // A low-pass must reach a magnitude below 1e-6 at Nyquist.
            EXPECT_LT(passMagnitude(row, fs / 2, fs), 1e-6) << hz;
        }
    }
}

TEST(EqTablesTest, LowShelfLevelsHalfWaysAndDips)
{
    for (int r = 0; r < kNumRateColumns; ++r)
        for (int iG = 0; iG < kLowG; ++iG)
            for (int iF = 0; iF < kLowF; ++iF)
            {
                const int idx = iF + kLowF * iG;
                const double g = CLowShelf::kGainSteps[iG], position = CLowShelf::kFrequencySteps[iF];
                // Excess is how far the 20 Hz level lies above the nominal gain.
                const double excess = lowShelfLevelDb(r, idx, g, 20.0) - g;
                // Only corners at 95 Hz and above are required to have settled within 0.11 dB by
                // 20 Hz.
                if (position >= 95)
                {
                    EXPECT_LE(std::fabs(excess), 0.11) << position << " Hz, " << g << " dB, rate " << r;
                }
                // The remaining checks use only the lowest and the highest gain steps.
                if (iG != 0 && iG != kLowG - 1)
                    continue;
                const bool top = iG == kLowG - 1;
                // The 56 Hz and 33 Hz corners at top gain have a fixed known overshoot at 20 Hz.
                // The positions are compared as exact doubles against the step values.
                if (top && position == 56)
                {
                    EXPECT_NEAR(excess, 0.4, 0.03) << "rate " << r;
                }
                if (top && position == 33)
                {
                    EXPECT_NEAR(excess, 1.15, 0.03) << "rate " << r;
                }
                // Half-way frequencies are compared only at rate column 0, within 0.5 % of the
                // design helper's value for that position and gain end.
                if (r == 0)
                {
                    EXPECT_NEAR(lowShelfHalfWayHz(r, idx, g), eqTables::lowShelfHalfWayHz(iF, top),
                                0.005 * eqTables::lowShelfHalfWayHz(iF, top))
                        << position << " Hz, " << g << " dB";
                }
                // The dip starts at 0, so it measures the lowest level below 0 dB over the grid.
                double dip = 0;
                for (double hz : logGrid(20, upperCheckFrequency(kRateColumns[r]), 1000))
                    dip = std::min(dip, lowShelfLevelDb(r, idx, g, hz));
                // The dip depth must lie within a band: 0.5 to 2.3 dB at top gain, and 0.1 to 0.5
                // dB at the lowest step.
                EXPECT_GE(-dip, top ? 0.5 : 0.1) << position << " Hz, " << g << " dB, rate " << r;
                EXPECT_LE(-dip, top ? 2.3 : 0.5) << position << " Hz, " << g << " dB, rate " << r;
            }
}

TEST(EqTablesTest, LowShelfCutMirrorsBoost)
{
    double worst = 0;
    for (int r = 0; r < kNumRateColumns; ++r)
    {
        const double fs = kRateColumns[r];
        for (int iG = 0; iG < kLowG; ++iG)
            for (int iF = 0; iF < kLowF; ++iF)
            {
                const int idx = iF + kLowF * iG;
                const double g = CLowShelf::kGainSteps[iG];
                // Each boost entry's dB level plus its cut entry's level must cancel at every grid
                // frequency up to just below Nyquist.
                for (double hz : logGrid(10, fs / 2 * 0.999, 300))
                {
                    const double sum =
                        lowShelfLevelDb(r, idx, g, hz) + lowShelfLevelDb(r, kLowBlock + idx, -g, hz);
                    worst = std::max(worst, std::fabs(sum));
                    // ASSERT ends the test at the first failure instead of reporting every grid
                    // point.
                    ASSERT_LE(std::fabs(sum), 0.01) << CLowShelf::kFrequencySteps[iF] << " Hz, " << g
                                                    << " dB at " << hz << " Hz, rate " << fs;
                }
            }
    }
    std::printf("[ worst    ] low shelf boost + cut %.2e dB\n", worst);

    // The given -16 dB row is the inverse of the given +16 dB row.
    LowShelfSections boost;
    // The fixed-size reference row is copied into LowShelfSections so that lowShelfCut can take
    // it.
    std::copy(std::begin(kLowShelf160Boost16), std::end(kLowShelf160Boost16), boost.begin());
    // Derives the -16 dB sections from the +16 dB row and checks both the response and the
    // coefficients against the given cut row.
    const LowShelfSections cut = lowShelfCut(boost, 16.0);
    for (double hz : logGrid(10, 20000, 200))
        EXPECT_NEAR(dB(lowShelfMagnitude(cut.data(), kOf(-16), hz, kTellingRate)),
                    dB(lowShelfMagnitude(kLowShelf160Cut16, kOf(-16), hz, kTellingRate)), 1e-5);
    // Mixed tolerance: absolute near zero and relative for large coefficients.
    for (int c = 0; c < 10; ++c)
        EXPECT_NEAR(cut[c], kLowShelf160Cut16[c], 1e-6 * (1 + std::fabs(cut[c]))) << c;
}

TEST(EqTablesTest, LowShelfSectionShapes)
{
    for (int r = 0; r < kNumRateColumns; ++r)
        for (int idx = 0; idx < 2 * kLowBlock; ++idx)
        {
            const auto row = rowAt(tables::lowShelf[r], idx);
            // The second section is a low-pass with unity gain at DC.
            EXPECT_NEAR((row[5] + row[6] + row[7]) / (1 + row[8] + row[9]), 1.0, 1e-7)
                << idx << ", rate " << r;
            // A numerator in the ratio 1 : 2 : 1 puts both zeros of the second section at Nyquist.
            EXPECT_NEAR(row[6] / row[5], 2.0, 1e-3) << idx << ", rate " << r;
            EXPECT_NEAR(row[7] / row[5], 1.0, 1e-3) << idx << ", rate " << r;
            // So is the whole added part, also where 1 + a1 + a2 is tiny (33 Hz at 192 kHz).
            EXPECT_NEAR(std::abs(lowShelfAddedPart(row.data(), 0.0, kRateColumns[r])), 1.0, 1e-6) << idx;
            // Boost first sections must have poles at 0.6 to 2.2 times the nominal frequency. Cut
            // first sections must sit higher, at 1.2 to about 7.64 times.
            const double ratio = firstSectionPoleRatio(r, idx);
            if (idx < kLowBlock)
            {
                EXPECT_GE(ratio, 0.6) << idx << ", rate " << r;
                EXPECT_LE(ratio, 2.2) << idx << ", rate " << r;
            }
            else
            {
                EXPECT_GE(ratio, 1.2) << idx << ", rate " << r;
                EXPECT_LE(ratio, 7.6 * 1.005) << idx << ", rate " << r;
            }
        }
}
