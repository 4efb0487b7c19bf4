/*
 * Sets up a parametric band that moves along gain, frequency and Q, computed as one biquad. On
 * each selectTables call it points the band at the parametric tables and position rows for the
 * current sample rate.
 */
#include "CParametric.h"

#include "CoefficientTables.h"

#include <iterator>

namespace tolvan
{

CParametric::CParametric()
{
    gainAxis = true;
    frequencyAxis = true;
    qAxis = true;
    layout = kLayoutBiquad;
    setFrequencySteps(kFrequencySteps, static_cast<int>(std::size(kFrequencySteps)));
    setGainSteps(kGainSteps, static_cast<int>(std::size(kGainSteps)));
    setQSteps(kQSteps, static_cast<int>(std::size(kQSteps)));
}

CParametric::~CParametric() = default;

void CParametric::selectTables()
{
    // With 20 frequencies, 9 gains and 4 Q steps, the tables must hold 20 × 9 × 4 = 720 positions,
    // so editing any step list without regenerating them stops the build.
    static_assert(std::size(kFrequencySteps) * std::size(kGainSteps) * std::size(kQSteps) ==
                      coefficientTables::kParametricPositions,
                  "a table entry per position");
    const int column = coefficientTables::findRateColumn(sampleRate);
    coefficientCount = kCoefficientCount;
    for (int c = 0; c < kCoefficientCount; ++c)
        rateTables[c] = coefficientTables::parametric[column][c];
    positionRows = coefficientTables::parametricRows(column);
    positionRowLength = coefficientTables::rowLengthFor(kCoefficientCount);
}

} // namespace tolvan
