/*
 * Declares the parametric band's three axes of control positions: twenty frequencies, nine gain
 * steps and four Q values. Each table position carries five biquad coefficients.
 */
#pragma once

#include "CFilter.h"

namespace tolvan
{

class CParametric : public CFilter
{
public:
    static constexpr double kFrequencySteps[] = {33,   50,   75,   100,   150,   200,  300,
                                                 400,  600,  800,  1200,  1600,  2400, 3200,
                                                 4800, 6400, 9600, 12800, 15000, 18000};
    static constexpr double kGainSteps[] = {0, 1.4291, 2.8937, 4.4338, 6.1005, 7.9658, 10.1446, 12.8457, 16};
    static constexpr double kQSteps[] = {0.667, 1, 2, 4};
    static constexpr int kCoefficientCount = 5;

    CParametric();
    ~CParametric() override;

protected:
    void selectTables() override;
};

} // namespace tolvan
