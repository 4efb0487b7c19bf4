#pragma once

// The compressor's logarithms and powers over whole stretches of samples, written once over a vector
// type `Ops::V` of Ops::kLanes doubles. Every element goes through the same vector code whatever its
// position, so a result never depends on how a block was cut. Accurate to about an ulp of the
// standard functions. Include it only in an instruction set's file, after defining Ops: all of it has
// internal linkage, so that no function compiled for one instruction set can stand in for another's.

namespace
{
template <typename Ops> struct VectorMath
{
    using V = typename Ops::V;
    static constexpr int kLanes = Ops::kLanes;

    // Natural logarithm of positive normal numbers (and +inf to a large finite value, which the
    // curve's linear term turns into -inf anyway): the mantissa brought into [sqrt(2)/2, sqrt(2)),
    // then log(1 + f) = 2s + s R(s^2) with s = f / (2 + f).
    static V log(V x)
    {
        const V m = Ops::normalisedMantissa(x); // in [sqrt(2)/2, sqrt(2))
        const V k = Ops::exponentOfNormalised(x);
        const V f = Ops::sub(m, Ops::set(1.0));
        const V hfsq = Ops::mul(Ops::set(0.5), Ops::mul(f, f));
        const V s = Ops::div(f, Ops::add(Ops::set(2.0), f));
        const V z = Ops::mul(s, s);
        const V w = Ops::mul(z, z);
        const V t1 = Ops::mul(
            w,
            Ops::fma(w, Ops::fma(w, Ops::set(1.531383769920937332e-01), Ops::set(2.222219843214978396e-01)),
                     Ops::set(3.999999999940941908e-01)));
        const V t2 = Ops::mul(z, Ops::fma(w,
                                          Ops::fma(w,
                                                   Ops::fma(w, Ops::set(1.479819860511658591e-01),
                                                            Ops::set(1.818357216161805012e-01)),
                                                   Ops::set(2.857142874366239149e-01)),
                                          Ops::set(6.666666666666735130e-01)));
        const V r = Ops::add(t2, t1);
        const V ln2Hi = Ops::set(6.93147180369123816490e-01);
        const V ln2Lo = Ops::set(1.90821492927058770002e-10);
        // k ln2_hi - ((hfsq - (s (hfsq + R) + k ln2_lo)) - f)
        const V inner = Ops::add(Ops::mul(s, Ops::add(hfsq, r)), Ops::mul(k, ln2Lo));
        return Ops::sub(Ops::mul(k, ln2Hi), Ops::sub(Ops::sub(hfsq, inner), f));
    }

    // 2^t for t <= 0 (t below -1022 gives 2^-1022): t = n + r with |r| <= 1/2, 2^r = e^(r ln2) by its
    // series to the 13th power.
    static V exp2(V t)
    {
        t = Ops::max(t, Ops::set(-1022.0));
        const V n = Ops::roundToInteger(t);
        const V x = Ops::mul(Ops::sub(t, n), Ops::set(0.6931471805599453094));
        V p = Ops::set(1.0 / 6227020800.0);
        p = Ops::fma(p, x, Ops::set(1.0 / 479001600.0));
        p = Ops::fma(p, x, Ops::set(1.0 / 39916800.0));
        p = Ops::fma(p, x, Ops::set(1.0 / 3628800.0));
        p = Ops::fma(p, x, Ops::set(1.0 / 362880.0));
        p = Ops::fma(p, x, Ops::set(1.0 / 40320.0));
        p = Ops::fma(p, x, Ops::set(1.0 / 5040.0));
        p = Ops::fma(p, x, Ops::set(1.0 / 720.0));
        p = Ops::fma(p, x, Ops::set(1.0 / 120.0));
        p = Ops::fma(p, x, Ops::set(1.0 / 24.0));
        p = Ops::fma(p, x, Ops::set(1.0 / 6.0));
        p = Ops::fma(p, x, Ops::set(0.5));
        p = Ops::fma(p, x, Ops::set(1.0));
        p = Ops::fma(p, x, Ops::set(1.0));
        return Ops::mul(p, Ops::powerOfTwo(n));
    }

    // Runs `function` over every element, the last partial vector through a padded copy.
    template <typename Function> static void forEachVector(double* values, int count, Function function)
    {
        int i = 0;
        for (; i + kLanes <= count; i += kLanes)
            Ops::store(values + i, function(Ops::load(values + i)));
        if (i < count)
        {
            alignas(64) double padded[kLanes] = {};
            for (int j = 0; i + j < count; ++j)
                padded[j] = values[i + j];
            Ops::store(padded, function(Ops::load(padded)));
            for (int j = 0; i + j < count; ++j)
                values[i + j] = padded[j];
        }
    }

    static void controlValues(double* level, int count, double thresholdScale, double ratioLevelScale,
                              double noReductionLevel)
    {
        const V scale = Ops::set(thresholdScale);
        const V ratioScale = Ops::set(ratioLevelScale);
        const V quiet = Ops::set(noReductionLevel);
        forEachVector(level, count,
                      [&](V x)
                      {
                          const V v = Ops::mul(Ops::mul(Ops::abs(x), scale), ratioScale);
                          const V logTerm = log(Ops::add(Ops::mul(Ops::set(5.26701272074567), v),
                                                         Ops::set(0.0178615460309078)));
                          const V c = Ops::sub(Ops::sub(Ops::set(-2.38714128109653),
                                                        Ops::mul(Ops::set(0.640469614319393), logTerm)),
                                               Ops::mul(Ops::set(0.138627144172033), v));
                          // min(c, 0), where NaN gives 0; and no reduction up to the quiet level.
                          const V limited = Ops::selectLess(c, Ops::set(0.0), c, Ops::set(0.0));
                          return Ops::selectLess(quiet, v, limited, Ops::set(0.0));
                      });
    }

    // The gain element: 2^t with the exponent t = a slope 1.77 + 0.06 of the attack state a, where t
    // is never above 0 (and NaN gives 0).
    static void gainsOfAttackStates(double* attackState, int count, double slope)
    {
        const V slopes = Ops::set(slope);
        forEachVector(attackState, count,
                      [&](V a)
                      {
                          const V t = Ops::add(Ops::mul(Ops::mul(a, slopes), Ops::set(1.77)), Ops::set(0.06));
                          return Ops::selectLess(t, Ops::set(0.0), exp2(t), Ops::set(1.0));
                      });
    }

    static void decibelsToGains(double* decibels, int count)
    {
        // log2(10) / 20
        forEachVector(decibels, count,
                      [](V d) { return exp2Any(Ops::mul(d, Ops::set(0.16609640474436811739))); });
    }

    static double gainOfDecibels(double decibels)
    {
        alignas(64) double lanes[kLanes] = {decibels};
        decibelsToGains(lanes, 1);
        return lanes[0];
    }

    // 2^t for any t within the double range, by whole powers of two apart from the series.
    static V exp2Any(V t)
    {
        t = Ops::min(Ops::max(t, Ops::set(-1022.0)), Ops::set(1023.0));
        const V n = Ops::roundToInteger(t);
        const V fraction = Ops::sub(t, n);
        return Ops::mul(exp2(fraction), Ops::powerOfTwo(n));
    }
};

} // namespace
