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
    const int column = coefficientTables::findRateColumn(sampleRate);
    coefficientCount = kCoefficientCount;
    for (int c = 0; c < kCoefficientCount; ++c)
        rateTables[c] = coefficientTables::parametric[column][c];
}

} // namespace tolvan
