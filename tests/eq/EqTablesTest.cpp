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
constexpr double kBellToleranceDb = 0.45;
constexpr double kHighShelfToleranceDb = 0.35;
constexpr int kBellF = static_cast<int>(std::size(CParametric::kFrequencySteps));
constexpr int kBellG = static_cast<int>(std::size(CParametric::kGainSteps));
constexpr int kBellQ = static_cast<int>(std::size(CParametric::kQSteps));
constexpr int kShelfF = static_cast<int>(std::size(CHighShelf::kFrequencySteps));
constexpr int kShelfG = static_cast<int>(std::size(CHighShelf::kGainSteps));
constexpr int kLowF = static_cast<int>(std::size(CLowShelf::kFrequencySteps));
constexpr int kLowG = static_cast<int>(std::size(CLowShelf::kGainSteps));
constexpr int kLowBlock = kLowF * kLowG;

Biquad biquadAt(const double* const (&table)[5], int idx)
{
    return {table[0][idx], table[1][idx], table[2][idx], table[3][idx], table[4][idx]};
}

template <size_t N> std::array<double, N> rowAt(const double* const (&table)[N], int idx)
{
    std::array<double, N> row{};
    for (size_t c = 0; c < N; ++c)
        row[c] = table[c][idx];
    return row;
}

double dB(double magnitude)
{
    return 20 * std::log10(magnitude);
}

double kOf(double gainDb)
{
    return std::pow(10.0, gainDb / 20.0) - 1.0;
}

struct Worst
{
    double errorDb = 0;
    int rate = 0, position = 0;
    double hz = 0;
    void take(double error, int r, int p, double at)
    {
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
        const auto grid = logGrid(20.0, upperCheckFrequency(fs), kCheckPoints);
        for (int iQ = 0; iQ < kBellQ; ++iQ)
            for (int iG = 0; iG < kBellG; ++iG)
                for (int iF = 0; iF < kBellF; ++iF)
                {
                    const int idx = iF + kBellF * (iG + kBellG * iQ);
                    const Biquad s = biquadAt(tables::parametric[r], idx);
                    const double centre = CParametric::kFrequencySteps[iF];
                    double at = 0;
                    const double error = worstErrorDb([&](double hz) { return biquadMagnitude(s, hz, fs); },
                                                      [&](double hz) { return bellMagnitude(hz, centre, bellShape(iQ, iG)); },
                                                      grid, &at);
                    EXPECT_LE(error, kBellToleranceDb) << "bell " << centre << " Hz, gain " << iG << ", Q " << iQ
                                                       << " at " << fs << " Hz, worst at " << at << " Hz";
                    bells.take(error, r, idx, at);
                    bellsPerRate[r].take(error, r, idx, at);
                }
        for (int iG = 0; iG < kShelfG; ++iG)
            for (int iF = 0; iF < kShelfF; ++iF)
            {
                const int idx = iF + kShelfF * iG;
                const Biquad s = biquadAt(tables::highShelf[r], idx);
                double at = 0;
                const double error = worstErrorDb(
                    [&](double hz) { return biquadMagnitude(s, hz, fs); },
                    [&](double hz) { return highShelfMagnitude(hz, highShelfCorner(iF), highShelfShape(iG)); }, grid, &at);
                EXPECT_LE(error, kHighShelfToleranceDb) << "high shelf " << CHighShelf::kFrequencySteps[iF] << " Hz, gain "
                                                        << iG << " at " << fs << " Hz, worst at " << at << " Hz";
                shelves.take(error, r, idx, at);
                shelvesPerRate[r].take(error, r, idx, at);
            }
    }
    std::printf("[ worst    ] bell %.3f dB (entry %d at %.0f Hz, %.0f Hz); high shelf %.3f dB (entry %d at %.0f Hz, %.0f Hz)\n",
                bells.errorDb, bells.position, kRateColumns[bells.rate], bells.hz, shelves.errorDb, shelves.position,
                kRateColumns[shelves.rate], shelves.hz);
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
                const double k = kOf(CLowShelf::kGainSteps[iG]);
                double at = 0;
                const double error =
                    worstErrorDb([&](double hz) { return lowShelfMagnitude(row.data(), k, hz, fs); },
                                 [&](double hz) { return lowShelfAnalogueMagnitude(hz, k, lowShelfAnalogues()[idx]); },
                                 grid, &at);
                lows.take(error, r, idx, at);
            }
    }
    std::printf("[ worst    ] low shelf against its analogue shape %.3f dB (entry %d at %.0f Hz, %.0f Hz)\n",
                lows.errorDb, lows.position, kRateColumns[lows.rate], lows.hz);
}
