#pragma once

// The compressor's per-sample logarithms and powers of two over whole stretches of samples, compiled
// once per instruction set (VectorMathSse2.cpp, VectorMathAvx2.cpp with AVX2 and FMA). Every element
// goes through the same vector code whatever its position, so a result never depends on how a block
// was cut. Accurate to about an ulp of the standard functions.
namespace corvane::vectormath
{
struct Functions
{
    // level[i] becomes the curve's control value min(c, 0), c = -2.387... - 0.640... ln(5.267... v +
    // 0.01786...) - 0.1386... v with v = |level[i]| thresholdScale ratioLevelScale; levels whose v is
    // at most noReductionLevel (and NaN) give 0.
    void (*controlValues)(double* level, int count, double thresholdScale, double ratioLevelScale,
                          double noReductionLevel);
    // exponent[i] becomes 2^exponent[i] where it is below 0, else 1.
    void (*gains)(double* exponent, int count);
    // decibels[i] becomes 10^(decibels[i] / 20).
    void (*decibelsToGains)(double* decibels, int count);
};

extern const Functions sse2;
extern const Functions avx2Fma;
} // namespace corvane::vectormath
