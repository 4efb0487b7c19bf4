#include "CoefficientTables.h"

#include "LowShelfSteps.h"

namespace tolvan::coefficientTables
{

namespace
{
// One family's tables position by position (see positionRows in the header).
template <int kCount, int kPositions> class PositionRows
{
public:
    static constexpr int kLength = rowLengthFor(kCount);

    explicit PositionRows(const double* const (&tables)[kNumRateColumns][kCount])
    {
        for (int column = 0; column < kNumRateColumns; ++column)
            for (int position = 0; position < kPositions; ++position)
                for (int c = 0; c < kCount; ++c)
                    values[column][position * kLength + c] = tables[column][c][position];
    }

    const double* of(int column) const { return values[column]; }

private:
    double values[kNumRateColumns][kPositions * kLength] = {};
};

// The low shelf's rows as the pipeline takes its sections (see LowShelfSteps.h).
struct LowShelfSectionRows
{
    static constexpr int kRowLength = lowShelfSteps::kRowLength;

    LowShelfSectionRows()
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

// Each built at its first call, which a band's prepare makes, off the audio thread.
const double* parametricRows(int column)
{
    static const PositionRows<5, kParametricPositions> rows(parametric);
    return rows.of(column);
}

const double* highShelfRows(int column)
{
    static const PositionRows<5, kHighShelfPositions> rows(highShelf);
    return rows.of(column);
}

const double* lowShelfRows(int column)
{
    static const PositionRows<10, kLowShelfPositions> rows(lowShelf);
    return rows.of(column);
}

const double* highpassRows(int column)
{
    static const PositionRows<8, kHighpassPositions> rows(highpass);
    return rows.of(column);
}

const double* lowpassRows(int column)
{
    static const PositionRows<8, kLowpassPositions> rows(lowpass);
    return rows.of(column);
}

const double* lowShelfSectionRows(int column)
{
    static const LowShelfSectionRows rows;
    return rows.values[column];
}

} // namespace tolvan::coefficientTables
