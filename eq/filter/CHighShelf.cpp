/*
 * Sets up a high shelf band that moves along both gain and frequency and is computed as one
 * biquad. On each selectTables call it points the band at the high shelf coefficient tables for
 * the current sample rate. It also sets the row layout that the shared position rows use.
 */
#include "CHighShelf.h"

#include "CoefficientTables.h"

#include <iterator>

namespace tolvan
{

CHighShelf::CHighShelf()
{
    gainAxis = true;
    frequencyAxis = true;
    layout = kLayoutBiquad;
    setFrequencySteps(kFrequencySteps, static_cast<int>(std::size(kFrequencySteps)));
    setGainSteps(kGainSteps, static_cast<int>(std::size(kGainSteps)));
}

CHighShelf::~CHighShelf() = default;

void CHighShelf::selectTables()
{
    // There is one table entry per frequency and gain pair, 6 × 9 = 54 positions, so changing
    // either step list without the tables stops the build.
    static_assert(std::size(kFrequencySteps) * std::size(kGainSteps) ==
                      coefficientTables::kHighShelfPositions,
                  "a table entry per position");
    // A sample rate that is not in the tables falls back to column 0.
    const int column = coefficientTables::findRateColumn(sampleRate);
    coefficientCount = kCoefficientCount;
    for (int c = 0; c < kCoefficientCount; ++c)
        rateTables[c] = coefficientTables::highShelf[column][c];
    positionRows = coefficientTables::highShelfRows(column);
    positionRowLength = coefficientTables::rowLengthFor(kCoefficientCount);
}

} // namespace tolvan
