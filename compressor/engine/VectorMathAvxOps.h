#pragma once

// The compressor's vector operations on one 256-bit register per four lanes, with fused multiply-adds.
// Included only by the file compiled for AVX2 with FMA (VectorMathAvx2.cpp). Internal linkage, so that
// no other build can pick up a copy made for these instructions.
#include <immintrin.h>

namespace
{
struct AvxOps
{
    using V = __m256d;
    static constexpr int kLanes = 4;

    static V set(double value) { return _mm256_set1_pd(value); }
    static V load(const double* p) { return _mm256_loadu_pd(p); }
    static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
    static V add(V a, V b) { return _mm256_add_pd(a, b); }
    static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm256_mul_pd(a, b); }
    static V div(V a, V b) { return _mm256_div_pd(a, b); }
    static V fma(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
    static V max(V a, V b) { return _mm256_max_pd(a, b); }
    static V min(V a, V b) { return _mm256_min_pd(a, b); }
    static V abs(V a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
    // a < b ? x : y, lane by lane; NaN gives y.
    static V selectLess(V a, V b, V x, V y)
    {
        return _mm256_blendv_pd(y, x, _mm256_cmp_pd(a, b, _CMP_LT_OQ));
    }
    // Rounds to the nearest integer (ties to even) for |t| < 2^51.
    static V roundToInteger(V t)
    {
        const V magic = _mm256_set1_pd(6755399441055744.0); // 1.5 * 2^52
        return _mm256_sub_pd(_mm256_add_pd(t, magic), magic);
    }
    // 2^n for an integral n in [-1022, 1023].
    static V powerOfTwo(V n)
    {
        const __m256i bits =
            _mm256_castpd_si256(_mm256_add_pd(n, _mm256_set1_pd(6755399441055744.0 + 1023.0)));
        return _mm256_castsi256_pd(_mm256_slli_epi64(bits, 52));
    }
    // x = m 2^k with m in [sqrt(2)/2, sqrt(2)), for positive normal x.
    static __m256i mantissaAdjust(__m256i bits)
    {
        const __m256i highMantissa =
            _mm256_and_si256(_mm256_srli_epi64(bits, 32), _mm256_set1_epi64x(0xfffff));
        return _mm256_and_si256(_mm256_add_epi64(highMantissa, _mm256_set1_epi64x(0x95f64)),
                                _mm256_set1_epi64x(0x100000));
    }
    static V normalisedMantissa(V x)
    {
        const __m256i bits = _mm256_castpd_si256(x);
        const __m256i adjust = mantissaAdjust(bits);
        const __m256i mantissa = _mm256_and_si256(bits, _mm256_set1_epi64x(0x000fffffffffffffLL));
        const __m256i exponent =
            _mm256_slli_epi64(_mm256_xor_si256(adjust, _mm256_set1_epi64x(0x3ff00000)), 32);
        return _mm256_castsi256_pd(_mm256_or_si256(mantissa, exponent));
    }
    static V exponentOfNormalised(V x)
    {
        const __m256i bits = _mm256_castpd_si256(x);
        const __m256i biased =
            _mm256_add_epi64(_mm256_and_si256(_mm256_srli_epi64(bits, 52), _mm256_set1_epi64x(0x7ff)),
                             _mm256_srli_epi64(mantissaAdjust(bits), 20));
        // The biased exponent as a double: 2^52 + e read back, less 2^52, less the bias.
        const V asDouble =
            _mm256_castsi256_pd(_mm256_or_si256(biased, _mm256_set1_epi64x(0x4330000000000000LL)));
        return _mm256_sub_pd(asDouble, _mm256_set1_pd(4503599627370496.0 + 1023.0));
    }
};
} // namespace
