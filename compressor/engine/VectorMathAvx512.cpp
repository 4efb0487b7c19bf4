// The compressor's vector functions with AVX-512: eight lanes in one register, mask registers for
// the selects and the instructions that take a number apart into mantissa and exponent directly.
// This file alone is compiled for those instructions and runs only where the processor has them.
//
// Full 512-bit registers rather than the 256-bit forms: every lane runs the same operations as on the
// narrower paths, so the results are the same, with half the instructions per sample. The stretches'
// long logarithm and power chains then keep twice the samples in the processor's window.
#include <immintrin.h>

namespace
{
struct Avx512Ops
{
    using V = __m512d;
    static constexpr int kLanes = 8;

    static V set(double value) { return _mm512_set1_pd(value); }
    static V load(const double* p) { return _mm512_loadu_pd(p); }
    static void store(double* p, V v) { _mm512_storeu_pd(p, v); }
    static V add(V a, V b) { return _mm512_add_pd(a, b); }
    static V sub(V a, V b) { return _mm512_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm512_mul_pd(a, b); }
    static V div(V a, V b) { return _mm512_div_pd(a, b); }
    static V fma(V a, V b, V c) { return _mm512_fmadd_pd(a, b, c); }
    static V max(V a, V b) { return _mm512_max_pd(a, b); }
    static V min(V a, V b) { return _mm512_min_pd(a, b); }
    static V abs(V a) { return _mm512_abs_pd(a); }
    // a < b ? x : y, lane by lane; NaN gives y.
    static V selectLess(V a, V b, V x, V y)
    {
        return _mm512_mask_blend_pd(_mm512_cmp_pd_mask(a, b, _CMP_LT_OQ), y, x);
    }
    // Rounds to the nearest integer (ties to even) for |t| < 2^51.
    static V roundToInteger(V t)
    {
        const V magic = _mm512_set1_pd(6755399441055744.0); // 1.5 * 2^52
        return _mm512_sub_pd(_mm512_add_pd(t, magic), magic);
    }
    // 2^n for an integral n in [-1022, 1023].
    static V powerOfTwo(V n)
    {
        const __m512i bits =
            _mm512_castpd_si512(_mm512_add_pd(n, _mm512_set1_pd(6755399441055744.0 + 1023.0)));
        return _mm512_castsi512_pd(_mm512_slli_epi64(bits, 52));
    }

    // x = m 2^k with m in [sqrt(2)/2, sqrt(2)), for positive normal x: the same split as the other
    // builds, which move the mantissa down an octave from the first 20 mantissa bits 0x6a09c on.
    static constexpr double kOctaveDown = 1.0 + 0x6a09c / 1048576.0;

    static __mmask8 movesDown(V mantissa)
    {
        return _mm512_cmp_pd_mask(mantissa, set(kOctaveDown), _CMP_GE_OQ);
    }
    static V mantissaInOneTwo(V x) { return _mm512_getmant_pd(x, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_src); }
    static V normalisedMantissa(V x)
    {
        const V mantissa = mantissaInOneTwo(x);
        return _mm512_mask_mul_pd(mantissa, movesDown(mantissa), mantissa, set(0.5));
    }
    static V exponentOfNormalised(V x)
    {
        const V exponent = _mm512_getexp_pd(x);
        return _mm512_mask_add_pd(exponent, movesDown(mantissaInOneTwo(x)), exponent, set(1.0));
    }
};
} // namespace

#include "CompressorStagesKernel.h"

const corvane::stages::Functions corvane::stages::avx512Vl = stagesOf<Avx512Ops>();
