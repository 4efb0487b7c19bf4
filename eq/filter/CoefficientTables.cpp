#include "CoefficientTables.h"

namespace tolvan::coefficientTables
{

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

} // namespace tolvan::coefficientTables
