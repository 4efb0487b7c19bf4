// The pipeline on the baseline instruction set of every x86-64 processor: each four-lane vector is a
// pair of two-lane registers, and a fused multiply-add is a multiplication and an addition.
#include <emmintrin.h>

namespace
{
struct Sse2
{
    // Spilled by the compiler anyway, but that does better here than the history in memory.
    static constexpr bool kOlderHistoryInRegisters = true;
    static constexpr bool kNewestInputInRegisters = true;

    struct V
    {
        __m128d lower, upper;
    };

    static V zero() { return {_mm_setzero_pd(), _mm_setzero_pd()}; }
    static V load(const double* p) { return {_mm_loadu_pd(p), _mm_loadu_pd(p + 2)}; }
    static void store(double* p, V v)
    {
        _mm_storeu_pd(p, v.lower);
        _mm_storeu_pd(p + 2, v.upper);
    }
    static V mul(V a, V b) { return {_mm_mul_pd(a.lower, b.lower), _mm_mul_pd(a.upper, b.upper)}; }
    // a b + c
    static V fma(V a, V b, V c)
    {
        return {_mm_add_pd(_mm_mul_pd(a.lower, b.lower), c.lower),
                _mm_add_pd(_mm_mul_pd(a.upper, b.upper), c.upper)};
    }
    // c - a b
    static V fnma(V a, V b, V c)
    {
        return {_mm_sub_pd(c.lower, _mm_mul_pd(a.lower, b.lower)),
                _mm_sub_pd(c.upper, _mm_mul_pd(a.upper, b.upper))};
    }
    static V newSampleAndLowerHalf(double left, double right, V v)
    {
        return {_mm_set_pd(right, left), v.lower};
    }
    static V upperAndLowerHalves(V a, V b) { return {a.upper, b.lower}; }
    static V upperHalfToLower(V v) { return {v.upper, _mm_setzero_pd()}; }
    static void storeUpperHalf(V v, double& left, double& right)
    {
        _mm_storel_pd(&left, v.upper);
        _mm_storeh_pd(&right, v.upper);
    }
    static int laneMask(int lanes) { return lanes; }
    static V withLanes(V v, int lanes, double value)
    {
        alignas(16) double values[4];
        store(values, v);
        for (int lane = 0; lane < 4; ++lane)
            if ((lanes >> lane) & 1)
                values[lane] = value;
        return load(values);
    }
    static V keep(bool lowerActive, bool upperActive, V fresh, V old)
    {
        return {lowerActive ? fresh.lower : old.lower, upperActive ? fresh.upper : old.upper};
    }
};
} // namespace

#include "BandPipelineKernel.h"

tolvan::pipeline::Kernel tolvan::pipeline::sse2Kernel(int numGroups, int mixGroup)
{
    return selectKernel<Sse2>(numGroups, mixGroup);
}
