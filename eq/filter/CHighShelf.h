/*
 * Declares the high shelf's control positions: six frequencies and nine gain steps, with five
 * coefficients at each table position.
 */
#pragma once

#include "CFilter.h"

namespace tolvan
{

class CHighShelf : public CFilter
{
public:
    static constexpr double kFrequencySteps[] = {3300, 4700, 6800, 10000, 15000, 18000};
    static constexpr double kGainSteps[] = {0, 0.9154, 1.877, 2.94, 4.185, 5.736, 7.833, 11, 16};
    static constexpr int kCoefficientCount = 5;

    CHighShelf();
    ~CHighShelf() override;

protected:
    void selectTables() override;
};

} // namespace tolvan
