#pragma once

// The scans behind the EQs' output meters: the largest magnitude of a stretch of samples, found on
// its own or while the output gain is applied. NaN fails every comparison, so a non-finite sample
// never reaches a result. Defined in LargestMagnitude.cpp for every x86-64 processor, and in
// LargestMagnitudeAvx2.cpp for those with AVX2; nothing here is defined inline, so that neither
// build's code can stand in for the other's.
namespace tolvan
{
// The largest magnitude of the samples and of `largest`.
double largestMagnitude(const double* samples, int count, double largest);

// Multiplies the samples by gain in place and answers the largest magnitude of the results and of
// `largest`, in one pass: the same products and the same peak as multiplying first and measuring after.
double scaleAndFindLargestMagnitude(double* samples, int count, double gain, double largest);

// A gain ramp over a block: sample i is scaled by first * ratio^i, made as four interleaved recurrences
// of ratio^4 (lane i % 4), so that the multiplications do not wait for each other. gains holds the
// lanes' gains for the group of four samples the ramp has got to.
struct GeometricRamp
{
    GeometricRamp(double first, double ratio);

    double gains[4];
    double ratio4;
};

// Scales samples from..to-1 of every channel (counted from the ramp's start) by the ramp, which moves
// on past them, and answers the largest magnitude of the results and of `largest`. Successive calls
// over adjoining stretches give the same samples as one call over all of them.
double rampAndFindLargestMagnitude(double* const* channels, int numChannels, int from, int to,
                                   GeometricRamp& ramp, double largest);

// The same three with AVX2 (LargestMagnitudeAvx2.cpp): only where the processor has it.
namespace avx2
{
double largestMagnitude(const double* samples, int count, double largest);
double scaleAndFindLargestMagnitude(double* samples, int count, double gain, double largest);
double rampAndFindLargestMagnitude(double* const* channels, int numChannels, int from, int to,
                                   GeometricRamp& ramp, double largest);
} // namespace avx2

// One of the two sets, picked per block.
struct MagnitudeScans
{
    double (*find)(const double* samples, int count, double largest);
    double (*scaleAndFind)(double* samples, int count, double gain, double largest);
    double (*rampAndFind)(double* const* channels, int numChannels, int from, int to, GeometricRamp& ramp,
                          double largest);
};

MagnitudeScans magnitudeScans(bool withAvx2);
} // namespace tolvan
