// The compressor's vector functions on the baseline instruction set of every x86-64 processor: two
// lanes, and a fused multiply-add is a multiplication and an addition.
#include <emmintrin.h>

namespace
{
struct Sse2
{
    using V = __m128d;
    static constexpr int kLanes = 2;

    static V set(double value) { return _mm_set1_pd(value); }
    static V load(const double* p) { return _mm_loadu_pd(p); }
    static void store(double* p, V v) { _mm_storeu_pd(p, v); }
    static V add(V a, V b) { return _mm_add_pd(a, b); }
    static V sub(V a, V b) { return _mm_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm_mul_pd(a, b); }
    static V div(V a, V b) { return _mm_div_pd(a, b); }
    static V fma(V a, V b, V c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
    static V max(V a, V b) { return _mm_max_pd(a, b); }
    static V min(V a, V b) { return _mm_min_pd(a, b); }
    static V abs(V a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
    // a < b ? x : y, lane by lane; NaN gives y.
    static V selectLess(V a, V b, V x, V y)
    {
        const V less = _mm_cmplt_pd(a, b);
        return _mm_or_pd(_mm_and_pd(less, x), _mm_andnot_pd(less, y));
    }
    // Rounds to the nearest integer (ties to even) for |t| < 2^51.
    static V roundToInteger(V t)
    {
        const V magic = _mm_set1_pd(6755399441055744.0); // 1.5 * 2^52
        return _mm_sub_pd(_mm_add_pd(t, magic), magic);
    }
    // 2^n for an integral n in [-1022, 1023].
    static V powerOfTwo(V n)
    {
        const __m128i bits = _mm_castpd_si128(_mm_add_pd(n, _mm_set1_pd(6755399441055744.0 + 1023.0)));
        return _mm_castsi128_pd(_mm_slli_epi64(bits, 52));
    }
    // x = m 2^k with m in [sqrt(2)/2, sqrt(2)), for positive normal x.
    static __m128i mantissaAdjust(__m128i bits)
    {
        const __m128i highMantissa = _mm_and_si128(_mm_srli_epi64(bits, 32), _mm_set1_epi64x(0xfffff));
        return _mm_and_si128(_mm_add_epi64(highMantissa, _mm_set1_epi64x(0x95f64)),
                             _mm_set1_epi64x(0x100000));
    }
    static V normalisedMantissa(V x)
    {
        const __m128i bits = _mm_castpd_si128(x);
        const __m128i adjust = mantissaAdjust(bits);
        const __m128i mantissa = _mm_and_si128(bits, _mm_set1_epi64x(0x000fffffffffffffLL));
        const __m128i exponent = _mm_slli_epi64(_mm_xor_si128(adjust, _mm_set1_epi64x(0x3ff00000)), 32);
        return _mm_castsi128_pd(_mm_or_si128(mantissa, exponent));
    }
    static V exponentOfNormalised(V x)
    {
        const __m128i bits = _mm_castpd_si128(x);
        const __m128i biased = _mm_add_epi64(_mm_and_si128(_mm_srli_epi64(bits, 52), _mm_set1_epi64x(0x7ff)),
                                             _mm_srli_epi64(mantissaAdjust(bits), 20));
        // The biased exponent as a double: 2^52 + e read back, less 2^52, less the bias.
        const V asDouble = _mm_castsi128_pd(_mm_or_si128(biased, _mm_set1_epi64x(0x4330000000000000LL)));
        return _mm_sub_pd(asDouble, _mm_set1_pd(4503599627370496.0 + 1023.0));
    }
};
} // namespace

#include "CompressorStagesKernel.h"

const corvane::stages::Functions corvane::stages::sse2 = stagesOf<Sse2>();
