/*
 * Sets up a low shelf band over gain and frequency, computed as two mixed biquads. selectTables
 * takes the rate's tables, the position rows, and the section rows laid out section by section for
 * the batched update steps.
 */
#include "CLowShelf.h"

#include "CoefficientTables.h"

#include <iterator>

namespace tolvan
{

CLowShelf::CLowShelf()
{
    gainAxis = true;
    frequencyAxis = true;
    layout = kLayoutTwoBiquadsMixed;
    setFrequencySteps(kFrequencySteps, static_cast<int>(std::size(kFrequencySteps)));
    setGainSteps(kGainSteps, static_cast<int>(std::size(kGainSteps)));
}

CLowShelf::~CLowShelf() = default;

void CLowShelf::selectTables()
{
    // The factor of 2 is a second set of positions: 2 × 6 × 8 = 96. The batched steps reach that
    // set through cutOffset for negative gains.
    static_assert(2 * std::size(kFrequencySteps) * std::size(kGainSteps) ==
                      coefficientTables::kLowShelfPositions,
                  "a table entry per position");
    const int column = coefficientTables::findRateColumn(sampleRate);
    coefficientCount = kCoefficientCount;
    for (int c = 0; c < kCoefficientCount; ++c)
        rateTables[c] = coefficientTables::lowShelf[column][c];
    positionRows = coefficientTables::lowShelfRows(column);
    positionRowLength = coefficientTables::rowLengthFor(kCoefficientCount);
    // In these rows the first section's mix slot is 1 and the mix gain slot is left at zero,
    // because the mix gain is computed per step rather than interpolated.
    sectionRows = coefficientTables::lowShelfSectionRows(column);
}

} // namespace tolvan
