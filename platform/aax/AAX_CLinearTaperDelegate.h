/*
 * Maps a real value linearly onto 0..1 and back, clamping both sides to the range. Real values are
 * rounded to steps of 1/RealPrecision. A minimum above the maximum is accepted and reverses the
 * direction.
 */
#pragma once
// Stand-in for the SDK's linear taper between a minimum and a maximum; RealPrecision 1 rounds real
// values to whole numbers.

#include "AAX_ITaperDelegate.h"

#include <cmath>

template <typename T, int32_t RealPrecision = 1000>
class AAX_CLinearTaperDelegate : public AAX_ITaperDelegate<T>
{
public:
    AAX_CLinearTaperDelegate(T minValue, T maxValue) : minimum(minValue), maximum(maxValue) {}

    AAX_CLinearTaperDelegate* Clone() const override { return new AAX_CLinearTaperDelegate(*this); }
    T GetMaximumValue() const override { return maximum; }
    T GetMinimumValue() const override { return minimum; }
    T ConstrainRealValue(T value) const override
    {
        // The bounds are ordered first, so a reversed range such as 10 to 0 still clamps to 0..10.
        const T low = minimum < maximum ? minimum : maximum;
        const T high = minimum < maximum ? maximum : minimum;
        return value < low ? low : (value > high ? high : value);
    }
    T NormalizedToReal(double normalizedValue) const override
    {
        const double n = normalizedValue < 0.0 ? 0.0 : (normalizedValue > 1.0 ? 1.0 : normalizedValue);
        double real =
            static_cast<double>(minimum) + n * (static_cast<double>(maximum) - static_cast<double>(minimum));
        // With the default 1000, 0.12345 becomes 0.123; with 1, 2.5 becomes 3, as std::round
        // rounds halves away from zero.
        if (RealPrecision > 0)
            real = std::round(real * RealPrecision) / RealPrecision;
        return ConstrainRealValue(static_cast<T>(real));
    }
    double RealToNormalized(T realValue) const override
    {
        const double span = static_cast<double>(maximum) - static_cast<double>(minimum);
        // When minimum equals maximum, every value maps to 0 instead of dividing by zero.
        if (span == 0.0)
            return 0.0;
        // For the range 0 to 10, a real 2.5 gives 0.25, and 12 is clamped to 10 first and gives
        // 1.0.
        return (static_cast<double>(ConstrainRealValue(realValue)) - static_cast<double>(minimum)) / span;
    }

private:
    T minimum;
    T maximum;
};
