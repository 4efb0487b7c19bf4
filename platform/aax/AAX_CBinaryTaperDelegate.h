/*
 * Maps a two-state parameter between real and normalised values: the real side is only ever
 * T(false) or T(true), the normalised side only 0.0 or 1.0.
 */
#pragma once
// Stand-in for the SDK's on/off taper: normalised values from 0.5 up are true.

#include "AAX_ITaperDelegate.h"

template <typename T> class AAX_CBinaryTaperDelegate : public AAX_ITaperDelegate<T>
{
public:
    AAX_CBinaryTaperDelegate* Clone() const override { return new AAX_CBinaryTaperDelegate(*this); }
    T GetMaximumValue() const override { return T(true); }
    T GetMinimumValue() const override { return T(false); }
    T ConstrainRealValue(T value) const override { return T(value != T(false)); }
    // The split is at 0.5, so 0.49 gives false and 0.5 gives true.
    T NormalizedToReal(double normalizedValue) const override { return T(normalizedValue >= 0.5); }
    double RealToNormalized(T realValue) const override { return realValue != T(false) ? 1.0 : 0.0; }
};
