/*
 * Sets up a highpass band that moves along frequency only and is computed as a biquad with a
 * first-order layout. On each selectTables call it copies the highpass tables for the current
 * rate's column.
 */
#include "CHighpass.h"

#include "CoefficientTables.h"

#include <iterator>

namespace tolvan
{

CHighpass::CHighpass()
{
    frequencyAxis = true;
    layout = kLayoutBiquadFirstOrder;
    setFrequencySteps(kFrequencySteps, static_cast<int>(std::size(kFrequencySteps)));
}

CHighpass::~CHighpass() = default;

void CHighpass::selectTables()
{
    // There are fifteen frequency steps, so the tables must hold exactly fifteen positions, each
    // with eight coefficients.
    static_assert(std::size(kFrequencySteps) == coefficientTables::kHighpassPositions,
                  "a table entry per position");
    const int column = coefficientTables::findRateColumn(sampleRate);
    coefficientCount = kCoefficientCount;
    for (int c = 0; c < kCoefficientCount; ++c)
        rateTables[c] = coefficientTables::highpass[column][c];
    positionRows = coefficientTables::highpassRows(column);
    positionRowLength = coefficientTables::rowLengthFor(kCoefficientCount);
}

} // namespace tolvan
