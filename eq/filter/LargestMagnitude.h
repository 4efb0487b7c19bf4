#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace tolvan
{
// The largest magnitude of the samples and of `largest`, for the EQs' output meters. NaN fails every
// comparison, so a non-finite sample never reaches it; the lanes are then folded exactly, as a maximum
// does not round.
inline double largestMagnitude(const double* samples, int count, double largest)
{
    const __m128d signBit = _mm_set1_pd(-0.0);
    __m128d lanes[4] = {_mm_set1_pd(largest), _mm_set1_pd(largest), _mm_set1_pd(largest),
                        _mm_set1_pd(largest)};
    int i = 0;
    for (; i + 8 <= count; i += 8)
        for (int k = 0; k < 4; ++k)
            lanes[k] = _mm_max_pd(_mm_andnot_pd(signBit, _mm_loadu_pd(samples + i + 2 * k)), lanes[k]);
    alignas(16) double folded[8];
    for (int k = 0; k < 4; ++k)
        _mm_store_pd(folded + 2 * k, lanes[k]);
    for (const double value : folded)
        largest = value > largest ? value : largest;
    for (; i < count; ++i)
    {
        const double sample = std::fabs(samples[i]);
        largest = sample > largest ? sample : largest;
    }
    return largest;
}

// Multiplies the samples by gain in place and answers the largest magnitude of the results and of
// `largest`, in one pass: the same products and the same peak as multiplying first and measuring after.
inline double scaleAndFindLargestMagnitude(double* samples, int count, double gain, double largest)
{
    const __m128d signBit = _mm_set1_pd(-0.0);
    const __m128d gains = _mm_set1_pd(gain);
    __m128d lanes[4] = {_mm_set1_pd(largest), _mm_set1_pd(largest), _mm_set1_pd(largest),
                        _mm_set1_pd(largest)};
    int i = 0;
    for (; i + 8 <= count; i += 8)
        for (int k = 0; k < 4; ++k)
        {
            const __m128d scaled = _mm_mul_pd(_mm_loadu_pd(samples + i + 2 * k), gains);
            _mm_storeu_pd(samples + i + 2 * k, scaled);
            lanes[k] = _mm_max_pd(_mm_andnot_pd(signBit, scaled), lanes[k]);
        }
    alignas(16) double folded[8];
    for (int k = 0; k < 4; ++k)
        _mm_store_pd(folded + 2 * k, lanes[k]);
    for (const double value : folded)
        largest = value > largest ? value : largest;
    for (; i < count; ++i)
    {
        samples[i] *= gain;
        const double sample = std::fabs(samples[i]);
        largest = sample > largest ? sample : largest;
    }
    return largest;
}

// A gain ramp over a block: sample i is scaled by first * ratio^i, made as four interleaved recurrences
// of ratio^4 (lane i % 4), so that the multiplications do not wait for each other. gains holds the
// lanes' gains for the group of four samples the ramp has got to.
struct GeometricRamp
{
    GeometricRamp(double first, double ratio) : ratio4((ratio * ratio) * (ratio * ratio))
    {
        gains[0] = first;
        for (int j = 1; j < 4; ++j)
            gains[j] = gains[j - 1] * ratio;
    }

    double gains[4];
    double ratio4;
};

// Scales samples from..to-1 of every channel (counted from the ramp's start) by the ramp, which moves
// on past them, and answers the largest magnitude of the results and of `largest`. Successive calls
// over adjoining stretches give the same samples as one call over all of them.
inline double rampAndFindLargestMagnitude(double* const* channels, int numChannels, int from, int to,
                                          GeometricRamp& ramp, double largest)
{
    for (int i = from; i < to;)
    {
        const int stop = std::min(to, i - i % 4 + 4);
        for (int c = 0; c < numChannels; ++c)
            for (int k = i; k < stop; ++k)
            {
                channels[c][k] *= ramp.gains[k % 4];
                const double sample = std::fabs(channels[c][k]);
                largest = sample > largest ? sample : largest;
            }
        if (stop % 4 == 0)
            for (double& gain : ramp.gains)
                gain *= ramp.ratio4;
        i = stop;
    }
    return largest;
}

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

inline MagnitudeScans magnitudeScans(bool withAvx2)
{
    if (withAvx2)
        return {&avx2::largestMagnitude, &avx2::scaleAndFindLargestMagnitude,
                &avx2::rampAndFindLargestMagnitude};
    return {&largestMagnitude, &scaleAndFindLargestMagnitude, &rampAndFindLargestMagnitude};
}
} // namespace tolvan
