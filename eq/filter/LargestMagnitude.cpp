/*
 * Finds peak sample magnitudes for the output meters using SSE2, either by scanning alone or while
 * applying a fixed gain or a geometric gain ramp in place. Vector loops cover whole strides, and
 * scalar loops then finish the leftover samples with the same comparisons. magnitudeScans picks
 * between these functions and the AVX2 set.
 */
#include "LargestMagnitude.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace tolvan
{
namespace
{
// The largest of `largest` and of the magnitudes that magnitudesAt(i) gives for every pair of samples
// of whole strides of eight up to count; answers how far the strides reached. Four running maxima,
// so that they do not wait for each other; a maximum does not round, so they fold exactly.
template <typename Magnitudes> int largestOfStrides(int count, double& largest, Magnitudes magnitudesAt)
{
    // Every lane starts at the incoming largest value, so the fold also returns it. If count is
    // below 8, the loop never runs and 0 is returned.
    __m128d lanes[4] = {_mm_set1_pd(largest), _mm_set1_pd(largest), _mm_set1_pd(largest),
                        _mm_set1_pd(largest)};
    int i = 0;
    for (; i + 8 <= count; i += 8)
        for (int k = 0; k < 4; ++k)
            lanes[k] = _mm_max_pd(magnitudesAt(i + 2 * k), lanes[k]);
    // _mm_store_pd needs 16-byte aligned memory.
    alignas(16) double folded[8];
    for (int k = 0; k < 4; ++k)
        _mm_store_pd(folded + 2 * k, lanes[k]);
    for (const double value : folded)
        largest = value > largest ? value : largest;
    return i;
}

__m128d magnitudes(__m128d values)
{
    // -0.0 has only the sign bit set, so andnot clears each sign and leaves the magnitude.
    return _mm_andnot_pd(_mm_set1_pd(-0.0), values);
}
} // namespace

double largestMagnitude(const double* samples, int count, double largest)
{
    int i = largestOfStrides(count, largest,
                             [samples](int at) { return magnitudes(_mm_loadu_pd(samples + at)); });
    // This covers the 0 to 7 samples left over after the last whole stride of eight.
    for (; i < count; ++i)
    {
        const double sample = std::fabs(samples[i]);
        largest = sample > largest ? sample : largest;
    }
    return largest;
}

double scaleAndFindLargestMagnitude(double* samples, int count, double gain, double largest)
{
    const __m128d gains = _mm_set1_pd(gain);
    int i = largestOfStrides(count, largest,
                             [samples, gains](int at)
                             {
                                 const __m128d scaled = _mm_mul_pd(_mm_loadu_pd(samples + at), gains);
                                 _mm_storeu_pd(samples + at, scaled);
                                 return magnitudes(scaled);
                             });
    for (; i < count; ++i)
    {
        samples[i] *= gain;
        const double sample = std::fabs(samples[i]);
        largest = sample > largest ? sample : largest;
    }
    return largest;
}

// The lanes start at first, first·r, first·r², first·r³, and each group multiplies them by r⁴. For
// example, first 1 and ratio 2 give gains 1, 2, 4, 8, then 16, 32, 64, 128.
GeometricRamp::GeometricRamp(double first, double ratio) : ratio4((ratio * ratio) * (ratio * ratio))
{
    gains[0] = first;
    for (int j = 1; j < 4; ++j)
        gains[j] = gains[j - 1] * ratio;
}

double rampAndFindLargestMagnitude(double* const* channels, int numChannels, int from, int to,
                                   GeometricRamp& ramp, double largest)
{
    for (int i = from; i < to;)
    {
        // This ends at the next multiple of four or at to, whichever comes first. For example, i =
        // 6 and to = 20 give stop = 8.
        const int stop = std::min(to, i - i % 4 + 4);
        for (int c = 0; c < numChannels; ++c)
            for (int k = i; k < stop; ++k)
            {
                channels[c][k] *= ramp.gains[k % 4];
                const double sample = std::fabs(channels[c][k]);
                largest = sample > largest ? sample : largest;
            }
        // The gains advance only when a group is completed. A call that ends mid-group, such as
        // from 6 to 7, leaves them in place so the next call resumes on the same lanes.
        if (stop % 4 == 0)
            for (double& gain : ramp.gains)
                gain *= ramp.ratio4;
        i = stop;
    }
    return largest;
}

MagnitudeScans magnitudeScans(bool withAvx2)
{
    // The AVX2 versions handle whole 16-sample strides and leave the remainder to the functions
    // above.
    if (withAvx2)
        return {&avx2::largestMagnitude, &avx2::scaleAndFindLargestMagnitude,
                &avx2::rampAndFindLargestMagnitude};
    return {&largestMagnitude, &scaleAndFindLargestMagnitude, &rampAndFindLargestMagnitude};
}
} // namespace tolvan
