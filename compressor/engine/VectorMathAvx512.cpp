// The compressor's vector functions with AVX-512VL: the four lanes of the AVX2 build, with the
// instructions that take a number apart into mantissa and exponent directly. This file alone is
// compiled for those instructions and runs only where the processor has them.
#include "VectorMathAvxOps.h"

namespace
{
struct Avx512Vl : AvxOps
{
    // x = m 2^k with m in [sqrt(2)/2, sqrt(2)), for positive normal x: the same split as the AVX2
    // build, which moves the mantissa down an octave from the first 20 mantissa bits 0x6a09c on.
    static constexpr double kOctaveDown = 1.0 + 0x6a09c / 1048576.0;

    static __mmask8 movesDown(V mantissa)
    {
        return _mm256_cmp_pd_mask(mantissa, set(kOctaveDown), _CMP_GE_OQ);
    }
    // a < b ? x : y, lane by lane; NaN gives y. A mask register, not a vector of all-ones lanes.
    static V selectLess(V a, V b, V x, V y)
    {
        return _mm256_mask_blend_pd(_mm256_cmp_pd_mask(a, b, _CMP_LT_OQ), y, x);
    }
    static V mantissaInOneTwo(V x) { return _mm256_getmant_pd(x, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_src); }
    static V normalisedMantissa(V x)
    {
        const V mantissa = mantissaInOneTwo(x);
        return _mm256_mask_mul_pd(mantissa, movesDown(mantissa), mantissa, set(0.5));
    }
    static V exponentOfNormalised(V x)
    {
        const V exponent = _mm256_getexp_pd(x);
        return _mm256_mask_add_pd(exponent, movesDown(mantissaInOneTwo(x)), exponent, set(1.0));
    }
};
} // namespace

#include "CompressorStagesKernel.h"

const corvane::stages::Functions corvane::stages::avx512Vl = stagesOf<Avx512Vl>();
