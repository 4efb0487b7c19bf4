#pragma once

// The pipeline's operations on one 256-bit register per four lanes, with fused multiply-adds. Included
// only by the files compiled for AVX2 with FMA (BandPipelineAvx2.cpp) and for AVX-512VL
// (BandPipelineAvx512.cpp), where the same operations get twice the registers. Internal linkage, so
// that each file keeps its own copy built for its own instructions.
#include <immintrin.h>

namespace
{
struct AvxOps
{
    using V = __m256d;
    // With 16 registers only the newest outputs stay in registers; otherwise the compiler's own
    // spills land on the recursions' paths.
    static constexpr bool kOlderHistoryInRegisters = false;
    static constexpr bool kNewestInputInRegisters = false;

    static V zero() { return _mm256_setzero_pd(); }
    static V load(const double* p) { return _mm256_loadu_pd(p); }
    static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
    static V mul(V a, V b) { return _mm256_mul_pd(a, b); }
    static V fma(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
    static V fnma(V a, V b, V c) { return _mm256_fnmadd_pd(a, b, c); }
    static V newSampleAndLowerHalf(double left, double right, V v)
    {
        return _mm256_permute2f128_pd(_mm256_castpd128_pd256(_mm_set_pd(right, left)), v, 0x20);
    }
    static V upperAndLowerHalves(V a, V b) { return _mm256_permute2f128_pd(a, b, 0x21); }
    static V upperHalfToLower(V v) { return _mm256_permute2f128_pd(v, v, 0x81); }
    static void storeUpperHalf(V v, double& left, double& right)
    {
        const __m128d upper = _mm256_extractf128_pd(v, 1);
        _mm_storel_pd(&left, upper);
        _mm_storeh_pd(&right, upper);
    }
    // All ones in the lanes whose bit is set.
    static V laneMask(int lanes)
    {
        const __m256i bits = _mm256_set_epi64x(8, 4, 2, 1);
        return _mm256_castsi256_pd(
            _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_set1_epi64x(lanes), bits), bits));
    }
    static V withLanes(V v, V mask, double value) { return _mm256_blendv_pd(v, _mm256_set1_pd(value), mask); }
    static V keep(bool lowerActive, bool upperActive, V fresh, V old)
    {
        if (lowerActive && upperActive)
            return fresh;
        if (lowerActive)
            return _mm256_blend_pd(old, fresh, 0x3);
        if (upperActive)
            return _mm256_blend_pd(old, fresh, 0xc);
        return old;
    }
};
} // namespace
