/*
 * Declares the low shelf's six frequency and eight gain positions, with ten coefficients at each
 * position, five per section.
 */
#pragma once

#include "CFilter.h"

namespace tolvan
{

class CLowShelf : public CFilter
{
public:
    static constexpr double kFrequencySteps[] = {33, 56, 95, 160, 270, 460};
    static constexpr double kGainSteps[] = {2, 4, 6, 8, 10, 12, 14, 16};
    static constexpr int kCoefficientCount = 10;

    CLowShelf();
    ~CLowShelf() override;

protected:
    void selectTables() override;
};

} // namespace tolvan
