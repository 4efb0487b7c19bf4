/*
 * Sets up a lowpass band that moves along frequency only and is computed as a biquad with a
 * first-order layout. selectTables copies the lowpass tables for the current rate's column.
 */
#include "CLowpass.h"

#include "CoefficientTables.h"

#include <iterator>

namespace tolvan
{

CLowpass::CLowpass()
{
    frequencyAxis = true;
    layout = kLayoutBiquadFirstOrder;
    setFrequencySteps(kFrequencySteps, static_cast<int>(std::size(kFrequencySteps)));
}

CLowpass::~CLowpass() = default;

void CLowpass::selectTables()
{
    // There are sixteen frequency steps, so the tables must hold exactly sixteen positions, each
    // with eight coefficients.
    static_assert(std::size(kFrequencySteps) == coefficientTables::kLowpassPositions,
                  "a table entry per position");
    const int column = coefficientTables::findRateColumn(sampleRate);
    coefficientCount = kCoefficientCount;
    for (int c = 0; c < kCoefficientCount; ++c)
        rateTables[c] = coefficientTables::lowpass[column][c];
    positionRows = coefficientTables::lowpassRows(column);
    positionRowLength = coefficientTables::rowLengthFor(kCoefficientCount);
}

} // namespace tolvan
