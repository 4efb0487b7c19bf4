/*
 * Every mapping asks the hosted controller, so the range ends are the plain values at normalised 0
 * and 1.
 */
#include "AAXWrapperTaperDelegate.h"

double AAXWrapperTaperDelegate<double>::GetMaximumValue() const
{
    return controller->normalizedParamToPlain(paramId, 1.0);
}

double AAXWrapperTaperDelegate<double>::GetMinimumValue() const
{
    return controller->normalizedParamToPlain(paramId, 0.0);
}

// Both ends are read again on each call; with ends -60 and 6, a value of 10 becomes 6 and -80
// becomes -60.
double AAXWrapperTaperDelegate<double>::ConstrainRealValue(double value) const
{
    const double maximum = GetMaximumValue();
    const double minimum = GetMinimumValue();
    if (value > maximum)
        return maximum;
    if (value < minimum)
        return minimum;
    return value;
}

double AAXWrapperTaperDelegate<double>::NormalizedToReal(double normalizedValue) const
{
    return controller->normalizedParamToPlain(paramId, normalizedValue);
}

double AAXWrapperTaperDelegate<double>::RealToNormalized(double realValue) const
{
    return controller->plainParamToNormalized(paramId, realValue);
}
