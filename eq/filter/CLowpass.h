/*
 * Declares the lowpass band's sixteen ascending frequency positions and its eight coefficients per
 * table position.
 */
#pragma once

#include "CFilter.h"

namespace tolvan
{

class CLowpass : public CFilter
{
public:
    static constexpr double kFrequencySteps[] = {100,  160,  270,  460,  540,  800,   1150,  1600,
                                                 2300, 3200, 4600, 6400, 6800, 10000, 15000, 18000};
    static constexpr int kCoefficientCount = 8;

    CLowpass();
    ~CLowpass() override;

protected:
    void selectTables() override;
};

} // namespace tolvan
