/*
 * Declares the highpass band's fifteen frequency positions and its eight coefficients per table
 * position.
 */
#pragma once

#include "CFilter.h"

namespace tolvan
{

class CHighpass : public CFilter
{
public:
    static constexpr double kFrequencySteps[] = {20,  33,   56,   95,   160,  270,  460, 540,
                                                 800, 1150, 1600, 2300, 3200, 4600, 6400};
    static constexpr int kCoefficientCount = 8;

    CHighpass();
    ~CHighpass() override;

protected:
    void selectTables() override;
};

} // namespace tolvan
