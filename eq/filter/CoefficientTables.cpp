#include "CoefficientTables.h"

#include "LowShelfSteps.h"

namespace tolvan::coefficientTables
{

namespace
{
struct LowShelfRows
{
    static constexpr int kRowLength = lowShelfSteps::kRowLength;

    LowShelfRows()
    {
        for (int column = 0; column < kNumRateColumns; ++column)
            for (int position = 0; position < kLowShelfPositions; ++position)
            {
                double* row = values[column] + position * kRowLength;
                for (int c = 0; c < lowShelfSteps::kTableCoefficients; ++c)
                    row[lowShelfSteps::rowSlotOf(c)] = lowShelf[column][c][position];
                row[lowShelfSteps::kSecondSection - 1] = 1.0; // the first section mixes nothing in
                row[lowShelfSteps::kMixGain] = 0.0;           // computed, not interpolated
            }
    }

    double values[kNumRateColumns][kLowShelfPositions * kRowLength];
};
} // namespace

int findRateColumn(double sampleRate)
{
    // Also keeps NaN, infinite and absurd rates away from the integer conversion.
    if (!(sampleRate >= 0.0 && sampleRate < 1.0e9))
        return 0;
    const long rate = static_cast<long>(sampleRate);
    for (int column = 0; column < kNumRateColumns; ++column)
    {
        if (static_cast<long>(kRateColumns[column]) == rate)
            return column;
    }
    return 0;
}

const double* lowShelfRows(int column)
{
    // Built at the first table selection, which a band's prepare makes, off the audio thread.
    static const LowShelfRows rows;
    return rows.values[column];
}

} // namespace tolvan::coefficientTables
