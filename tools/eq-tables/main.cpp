// Designs the EQ coefficient tables and writes them as a C++ source file.
// Usage: eq_tables <output.cpp>. The output depends on nothing but this program.

#include "EqTableDesign.h"

#include "CHighShelf.h"
#include "CHighpass.h"
#include "CLowShelf.h"
#include "CLowpass.h"
#include "CParametric.h"
#include "CoefficientTables.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

using namespace eqTables;
using tolvan::coefficientTables::kNumRateColumns;
using tolvan::coefficientTables::kRateColumns;

namespace
{
// Entries whose plain fit misses by more than this get their poles refined.
constexpr double kBellRefineAboveDb = 0.15;
constexpr double kHighShelfRefineAboveDb = 0.15;
constexpr int kLawsonIterations = 40;

template <typename T> constexpr int countOf(const T& array)
{
    return static_cast<int>(std::size(array));
}

struct Table
{
    std::string name;
    int coefficients;
    int positions;
    // [rate][coefficient][position]
    std::vector<std::vector<std::vector<double>>> values;

    Table(std::string tableName, int coefficientCount, int positionCount)
        : name(std::move(tableName)), coefficients(coefficientCount), positions(positionCount),
          values(kNumRateColumns,
                 std::vector<std::vector<double>>(coefficientCount, std::vector<double>(positionCount)))
    {
    }

    void set(int rate, int position, const double* row)
    {
        for (int c = 0; c < coefficients; ++c)
            values[rate][c][position] = row[c];
    }
};

double roundToStored(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return std::strtod(text, nullptr);
}

// Near DC, 1 + a1 + a2 is tiny at low corners and high rates, so rounding the poles to the stored
// digits moves the DC gain; the numerator is rescaled to the rounded poles to keep it.
void roundKeepingDcGain(double* numerator, double* poles)
{
    const double before = 1 + poles[0] + poles[1];
    poles[0] = roundToStored(poles[0]);
    poles[1] = roundToStored(poles[1]);
    const double scale = (1 + poles[0] + poles[1]) / before;
    for (int i = 0; i < 3; ++i)
        numerator[i] *= scale;
}

void roundSectionsKeepingDcGain(Table& table, int rate, int position, bool twoSections)
{
    double row[10];
    for (int c = 0; c < table.coefficients; ++c)
        row[c] = table.values[rate][c][position];
    roundKeepingDcGain(row, row + 3);
    if (twoSections)
        roundKeepingDcGain(row + 5, row + 8);
    table.set(rate, position, row);
}

void setBiquad(Table& table, int rate, int position, const Biquad& s)
{
    const double row[5] = {s.b0, s.b1, s.b2, s.a1, s.a2};
    table.set(rate, position, row);
}

Biquad designSection(double poleHz, double qp, const Magnitude& target, double sampleRate,
                     double refineAboveDb, bool flat, int* refinedCount)
{
    Biquad section;
    impulseInvariantPoles(poleHz, qp, sampleRate, &section.a1, &section.a2);
    if (flat)
    {
        // b = a keeps the band exactly flat and the first gain segment smooth.
        section.b0 = 1.0;
        section.b1 = section.a1;
        section.b2 = section.a2;
        return section;
    }
    const auto grid = logGrid(20.0, upperCheckFrequency(sampleRate), kFitPoints);
    const double worst =
        fitNumerator(section.a1, section.a2, target, grid, sampleRate, kLawsonIterations, &section);
    if (!(worst <= refineAboveDb))
    {
        Biquad refined = section;
        const double better = refinePoles(target, grid, sampleRate, &refined);
        if (better < worst || !std::isfinite(worst))
            section = refined;
        ++*refinedCount;
    }
    return section;
}

void writeTable(std::FILE* out, const Table& table)
{
    for (int r = 0; r < kNumRateColumns; ++r)
        for (int c = 0; c < table.coefficients; ++c)
        {
            std::fprintf(out, "const double %s_%d_%d[%d] = {\n", table.name.c_str(), int(kRateColumns[r]), c,
                         table.positions);
            for (int p = 0; p < table.positions; ++p)
                std::fprintf(out, "%s%.10g,%s", p % 6 == 0 ? "    " : " ", table.values[r][c][p],
                             p % 6 == 5 || p + 1 == table.positions ? "\n" : "");
            std::fprintf(out, "};\n");
        }
}

void writePointers(std::FILE* out, const Table& table)
{
    std::fprintf(out, "const double* const %s[kNumRateColumns][%d] = {\n", table.name.c_str(),
                 table.coefficients);
    for (int r = 0; r < kNumRateColumns; ++r)
    {
        std::fprintf(out, "    {");
        for (int c = 0; c < table.coefficients; ++c)
            std::fprintf(out, "%s%s_%d_%d", c ? ", " : "", table.name.c_str(), int(kRateColumns[r]), c);
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\n");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output.cpp>\n", argv[0]);
        return 2;
    }

    using tolvan::CHighpass;
    using tolvan::CHighShelf;
    using tolvan::CLowpass;
    using tolvan::CLowShelf;
    using tolvan::CParametric;
    const int bellF = countOf(CParametric::kFrequencySteps), bellG = countOf(CParametric::kGainSteps),
              bellQ = countOf(CParametric::kQSteps);
    const int shelfF = countOf(CHighShelf::kFrequencySteps), shelfG = countOf(CHighShelf::kGainSteps);
    const int lowF = countOf(CLowShelf::kFrequencySteps), lowG = countOf(CLowShelf::kGainSteps);
    const int lowBlock = lowF * lowG;

    Table parametric("parametric", CParametric::kCoefficientCount, bellF * bellG * bellQ);
    Table highShelf("highShelf", CHighShelf::kCoefficientCount, shelfF * shelfG);
    Table lowShelf("lowShelf", CLowShelf::kCoefficientCount, 2 * lowBlock);
    Table highpass("highpass", CHighpass::kCoefficientCount, countOf(CHighpass::kFrequencySteps));
    Table lowpass("lowpass", CLowpass::kCoefficientCount, countOf(CLowpass::kFrequencySteps));

    int refinedBells = 0, refinedShelves = 0;
    for (int r = 0; r < kNumRateColumns; ++r)
    {
        const double fs = kRateColumns[r];
        for (int iQ = 0; iQ < bellQ; ++iQ)
            for (int iG = 0; iG < bellG; ++iG)
                for (int iF = 0; iF < bellF; ++iF)
                {
                    const double centre = CParametric::kFrequencySteps[iF];
                    const BellShape shape = bellShape(iQ, iG);
                    const Magnitude target = [=](double hz) { return bellMagnitude(hz, centre, shape); };
                    const Biquad s = designSection(centre, shape.qp, target, fs, kBellRefineAboveDb, iG == 0,
                                                   &refinedBells);
                    setBiquad(parametric, r, iF + bellF * (iG + bellG * iQ), s);
                }
        for (int iG = 0; iG < shelfG; ++iG)
            for (int iF = 0; iF < shelfF; ++iF)
            {
                const double corner = highShelfCorner(iF);
                const HighShelfShape shape = highShelfShape(iG);
                const Magnitude target = [=](double hz) { return highShelfMagnitude(hz, corner, shape); };
                const Biquad s = designSection(corner * shape.rp, shape.qp, target, fs,
                                               kHighShelfRefineAboveDb, iG == 0, &refinedShelves);
                setBiquad(highShelf, r, iF + shelfF * iG, s);
            }
        for (int iG = 0; iG < lowG; ++iG)
            for (int iF = 0; iF < lowF; ++iF)
            {
                const int idx = iF + lowF * iG;
                const LowShelfSections boost = lowShelfBilinear(lowShelfAnalogues()[idx], fs);
                lowShelf.set(r, idx, boost.data());
            }
        for (int iF = 0; iF < highpass.positions; ++iF)
            highpass.set(r, iF, highpassSections(CHighpass::kFrequencySteps[iF], fs).data());
        for (int iF = 0; iF < lowpass.positions; ++iF)
            lowpass.set(r, iF, lowpassSections(CLowpass::kFrequencySteps[iF], fs).data());
    }

    for (int r = 0; r < kNumRateColumns; ++r)
    {
        for (int idx = 0; idx < parametric.positions; ++idx)
            if (idx / bellF % bellG != 0)
                roundSectionsKeepingDcGain(parametric, r, idx, false);
        for (int idx = shelfF; idx < highShelf.positions; ++idx)
            roundSectionsKeepingDcGain(highShelf, r, idx, false);
    }

    // The given rows take their slots as they stand.
    const auto bellSlot = [&](double hz, int iG, int iQ)
    {
        int iF = 0;
        while (CParametric::kFrequencySteps[iF] != hz)
            ++iF;
        return iF + bellF * (iG + bellG * iQ);
    };
    parametric.set(0, bellSlot(1200, 0, 1), kBell1200Flat);
    parametric.set(0, bellSlot(1200, bellG - 1, 1), kBell1200Q1);
    parametric.set(0, bellSlot(1200, bellG - 1, 3), kBell1200Q4);
    highShelf.set(0, 3, kHighShelf10kFlat);
    highShelf.set(0, 3 + shelfF * (shelfG - 1), kHighShelf10k16);
    lowShelf.set(0, 3, kLowShelf160Boost2);
    lowShelf.set(0, 3 + lowF * (lowG - 1), kLowShelf160Boost16);
    highpass.set(0, 0, kHighpass20Hz);
    lowpass.set(0, lowpass.positions - 1, kLowpass18kHz);

    // The cut block is the exact inverse of the boost block as stored.
    for (int r = 0; r < kNumRateColumns; ++r)
        for (int iG = 0; iG < lowG; ++iG)
            for (int iF = 0; iF < lowF; ++iF)
            {
                const int idx = iF + lowF * iG;
                const bool given = r == 0 && iF == 3 && (iG == 0 || iG == lowG - 1);
                if (!given)
                    roundSectionsKeepingDcGain(lowShelf, r, idx, true);
                LowShelfSections boost;
                for (int c = 0; c < 10; ++c)
                {
                    lowShelf.values[r][c][idx] = roundToStored(lowShelf.values[r][c][idx]);
                    boost[c] = lowShelf.values[r][c][idx];
                }
                const LowShelfSections cut = lowShelfCut(boost, CLowShelf::kGainSteps[iG]);
                lowShelf.set(r, lowBlock + idx, cut.data());
                roundSectionsKeepingDcGain(lowShelf, r, lowBlock + idx, true);
            }
    lowShelf.set(0, lowBlock + 3 + lowF * (lowG - 1), kLowShelf160Cut16);

    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr)
    {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Generated by tools/eq-tables (eq_tables); do not edit.\n"
                      "#include \"CoefficientTables.h\"\n\n"
                      "namespace tolvan::coefficientTables\n{\n\nnamespace\n{\n");
    for (const Table* t : {&parametric, &highShelf, &lowShelf, &highpass, &lowpass})
        writeTable(out, *t);
    std::fprintf(out, "} // namespace\n\n");
    for (const Table* t : {&parametric, &highShelf, &lowShelf, &highpass, &lowpass})
        writePointers(out, *t);
    std::fprintf(out, "\n} // namespace tolvan::coefficientTables\n");
    if (std::fclose(out) != 0)
    {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("eq_tables: refined the poles of %d bell and %d high-shelf entries\n", refinedBells,
                refinedShelves);
    return 0;
}
