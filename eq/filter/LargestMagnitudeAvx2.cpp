// The output meters' scans with 256-bit vectors. This file alone is compiled for AVX2 and runs only
// where the processor has it.
#include "LargestMagnitude.h"

#include <immintrin.h>

namespace tolvan::avx2
{
namespace
{
constexpr int kLanes = 4;   // doubles per register
constexpr int kStreams = 4; // registers kept apart, so that the maxima do not wait for each other
constexpr int kStride = kLanes * kStreams;

double fold(const __m256d (&streams)[kStreams], double largest)
{
    alignas(32) double folded[kStride];
    for (int k = 0; k < kStreams; ++k)
        _mm256_store_pd(folded + kLanes * k, streams[k]);
    for (const double value : folded)
        largest = value > largest ? value : largest;
    return largest;
}

// As largestOfStrides in LargestMagnitude.cpp, four samples to a register.
template <typename Magnitudes> int largestOfStrides(int count, double& largest, Magnitudes magnitudesAt)
{
    __m256d streams[kStreams];
    for (auto& stream : streams)
        stream = _mm256_set1_pd(largest);
    int i = 0;
    for (; i + kStride <= count; i += kStride)
        for (int k = 0; k < kStreams; ++k)
            streams[k] = _mm256_max_pd(magnitudesAt(i + kLanes * k), streams[k]);
    largest = fold(streams, largest);
    return i;
}

__m256d magnitudes(__m256d values)
{
    return _mm256_andnot_pd(_mm256_set1_pd(-0.0), values);
}
} // namespace

double largestMagnitude(const double* samples, int count, double largest)
{
    const int done = largestOfStrides(
        count, largest, [samples](int at) { return magnitudes(_mm256_loadu_pd(samples + at)); });
    return tolvan::largestMagnitude(samples + done, count - done, largest);
}

double scaleAndFindLargestMagnitude(double* samples, int count, double gain, double largest)
{
    const __m256d gains = _mm256_set1_pd(gain);
    const int done = largestOfStrides(count, largest,
                                      [samples, gains](int at)
                                      {
                                          const __m256d scaled =
                                              _mm256_mul_pd(_mm256_loadu_pd(samples + at), gains);
                                          _mm256_storeu_pd(samples + at, scaled);
                                          return magnitudes(scaled);
                                      });
    return tolvan::scaleAndFindLargestMagnitude(samples + done, count - done, gain, largest);
}

double rampAndFindLargestMagnitude(double* const* channels, int numChannels, int from, int to,
                                   GeometricRamp& ramp, double largest)
{
    // The rest of a group the ramp is in the middle of, lane by lane; then whole groups.
    const int groupEnd = to < from - from % 4 + 4 ? to : from - from % 4 + 4;
    if (from % 4 != 0)
    {
        largest = tolvan::rampAndFindLargestMagnitude(channels, numChannels, from, groupEnd, ramp, largest);
        from = groupEnd;
    }
    const __m256d ratio4 = _mm256_set1_pd(ramp.ratio4);
    __m256d gains = _mm256_loadu_pd(ramp.gains);
    // A running maximum per channel of a pair, so that the channels' maxima do not wait for each other.
    __m256d streams[kStreams];
    for (auto& stream : streams)
        stream = _mm256_set1_pd(largest);
    int i = from;
    for (; i + kLanes <= to; i += kLanes)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            double* const at = channels[c] + i;
            const __m256d scaled = _mm256_mul_pd(_mm256_loadu_pd(at), gains);
            _mm256_storeu_pd(at, scaled);
            streams[c % 2] = _mm256_max_pd(magnitudes(scaled), streams[c % 2]);
        }
        gains = _mm256_mul_pd(gains, ratio4);
    }
    _mm256_storeu_pd(ramp.gains, gains);
    return tolvan::rampAndFindLargestMagnitude(channels, numChannels, i, to, ramp, fold(streams, largest));
}
} // namespace tolvan::avx2
