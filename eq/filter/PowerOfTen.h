#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tolvan
{
// Internal linkage: the instruction sets' kernels compile their own copies (see LowShelfSteps.h).
namespace
{
constexpr double kLog2Of10 = 3.321928094887362347870319429489390175864831393;
// Up to this magnitude of x log2(10) the power of ten below is exact to a few units in the last place.
constexpr double kPowerOfTenExponentLimit = 8.0;

// 10^x to within a few units in the last place of std::pow(10, x), in a fraction of its time, for the
// decibel values of the EQ (|x| up to about 2.4, 48 dB), where |x log2(10)| < kPowerOfTenExponentLimit:
// the power of two of x log2(10), split into a whole power (put straight into the exponent bits) and a
// polynomial for the rest. Written once for a double (Bits: std::int64_t) and for GCC's vectors of
// doubles, lane by lane (Bits: the vector of as many 64-bit integers).
template <typename T, typename Bits> T powerOfTenNearZero(T x)
{
    const T y = x * kLog2Of10;
    // y = n + r with n whole and |r| <= 1/2: rounding by the 1.5 * 2^52 shift is exact here, and it
    // leaves n in the low bits of the shifted value.
    constexpr double shift = 6755399441055744.0;
    constexpr std::int64_t shiftBits = 0x4338000000000000;
    const T shifted = y + shift;
    const T n = shifted - shift;
    const T r = y - n;

    // 2^r = e^(r ln 2), Taylor to the 13th power (its remainder stays below 1e-17 for |r| <= 1/2),
    // evaluated in pairs so that the terms do not wait for each other in one long chain.
    constexpr double c[] = {1,
                            0.69314718055994529,
                            0.24022650695910072,
                            0.055504108664821583,
                            0.0096181291076284769,
                            0.0013333558146428443,
                            0.00015403530393381609,
                            1.5252733804059841e-05,
                            1.321548679014431e-06,
                            1.01780860092397e-07,
                            7.0549116208011234e-09,
                            4.4455382718708116e-10,
                            2.5678435993488206e-11,
                            1.3691488853904128e-12};
    const T r2 = r * r;
    const T r4 = r2 * r2;
    const T r8 = r4 * r4;
    const T p01 = c[0] + c[1] * r, p23 = c[2] + c[3] * r, p45 = c[4] + c[5] * r;
    const T p67 = c[6] + c[7] * r, p89 = c[8] + c[9] * r, p1011 = c[10] + c[11] * r;
    const T p1213 = c[12] + c[13] * r;
    const T p03 = p01 + p23 * r2, p47 = p45 + p67 * r2, p811 = p89 + p1011 * r2;
    const T p07 = p03 + p47 * r4, p813 = p811 + p1213 * r4;
    const T fraction = p07 + p813 * r8;

    // 2^n: n + 1023 in the exponent bits.
    Bits bits;
    std::memcpy(&bits, &shifted, sizeof(bits));
    bits = (bits - shiftBits + 1023) << 52;
    T whole;
    std::memcpy(&whole, &bits, sizeof(whole));
    return fraction * whole;
}

// 10^x; arguments beyond the fast range go to std::pow.
inline double powerOfTen(double x)
{
    if (!(std::fabs(x * kLog2Of10) < kPowerOfTenExponentLimit))
        return std::pow(10.0, x);
    return powerOfTenNearZero<double, std::int64_t>(x);
}
} // namespace
} // namespace tolvan
