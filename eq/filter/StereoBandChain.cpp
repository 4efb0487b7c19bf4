#include "StereoBandChain.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvan
{
#if defined(__SSE2__)
namespace
{
using Pair = __m128d; // lane 0: left channel, lane 1: right channel

inline Pair both(double left, double right)
{
    return _mm_set_pd(right, left);
}

inline Pair add(Pair a, Pair b)
{
    return _mm_add_pd(a, b);
}

inline Pair sub(Pair a, Pair b)
{
    return _mm_sub_pd(a, b);
}

inline Pair mul(Pair a, Pair b)
{
    return _mm_mul_pd(a, b);
}

inline void split(Pair value, double& left, double& right)
{
    left = _mm_cvtsd_f64(value);
    right = _mm_cvtsd_f64(_mm_unpackhi_pd(value, value));
}

// One band on both channels for one stretch: coefficients and history as the filters keep them.
struct BandLanes
{
    Pair b0, b1, b2, a1, a2, b3, b4, b5, a4, a5, k;
    Pair x, x1, x2, y1, y2, w, w1, w2, u1, u2;
};
} // namespace

// Loads and stores go through this friend of CFilter; the arithmetic lives in the step functions.
struct StereoBandChainAccess
{
    static void load(BandLanes& s, const CFilter& l, const CFilter& r)
    {
        loadCoefficients(s, l, r);
        s.x = both(l.inputHistory[0], r.inputHistory[0]);
        s.x1 = both(l.inputHistory[1], r.inputHistory[1]);
        s.x2 = both(l.inputHistory[2], r.inputHistory[2]);
        s.w = both(l.inputHistory[3], r.inputHistory[3]);
        s.w1 = both(l.inputHistory[4], r.inputHistory[4]);
        s.w2 = both(l.inputHistory[5], r.inputHistory[5]);
        s.y1 = both(l.outputHistory[0], r.outputHistory[0]);
        s.y2 = both(l.outputHistory[1], r.outputHistory[1]);
        s.u1 = both(l.outputHistory[2], r.outputHistory[2]);
        s.u2 = both(l.outputHistory[3], r.outputHistory[3]);
    }

    // An update step changes only the working coefficients, never the history.
    static void loadCoefficients(BandLanes& s, const CFilter& l, const CFilter& r)
    {
        s.b0 = both(l.b[0], r.b[0]);
        s.b1 = both(l.b[1], r.b[1]);
        s.b2 = both(l.b[2], r.b[2]);
        s.b3 = both(l.b[3], r.b[3]);
        s.b4 = both(l.b[4], r.b[4]);
        s.b5 = both(l.b[5], r.b[5]);
        s.a1 = both(l.a[1], r.a[1]);
        s.a2 = both(l.a[2], r.a[2]);
        s.a4 = both(l.a[4], r.a[4]);
        s.a5 = both(l.a[5], r.a[5]);
        s.k = both(l.mixGain, r.mixGain);
    }

    // Writes back exactly the history fields that the band's own process writes for its layout.
    static void store(const BandLanes& s, CFilter& l, CFilter& r, std::int16_t layout)
    {
        split(s.x, l.inputHistory[0], r.inputHistory[0]);
        split(s.x1, l.inputHistory[1], r.inputHistory[1]);
        split(s.x2, l.inputHistory[2], r.inputHistory[2]);
        split(s.y1, l.outputHistory[0], r.outputHistory[0]);
        split(s.y2, l.outputHistory[1], r.outputHistory[1]);
        if (layout == CFilter::kLayoutBiquad)
            return;
        split(s.w, l.inputHistory[3], r.inputHistory[3]);
        split(s.w1, l.inputHistory[4], r.inputHistory[4]);
        split(s.u1, l.outputHistory[2], r.outputHistory[2]);
        if (layout == CFilter::kLayoutBiquadFirstOrder)
            return;
        split(s.w2, l.inputHistory[5], r.inputHistory[5]);
        split(s.u2, l.outputHistory[3], r.outputHistory[3]);
    }

    static bool beginBlock(CFilter& filter) { return filter.beginBlock(); }
    static int samplesUntilUpdate(const CFilter& filter) { return filter.samplesUntilUpdate(); }
    static void advance(CFilter& filter, int count) { filter.advance(count); }
    static void finishBlock(CFilter& filter) { filter.clearUnusableHistory(); }
    static std::int16_t layoutOf(const CFilter& filter) { return filter.layout; }
};

namespace
{
// y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2, evaluated left to right as the filters do.
inline Pair biquad(BandLanes& s, Pair x)
{
    const Pair y =
        sub(sub(add(add(mul(s.b0, x), mul(s.b1, s.x1)), mul(s.b2, s.x2)), mul(s.a1, s.y1)), mul(s.a2, s.y2));
    s.x2 = s.x1;
    s.x1 = x;
    s.x = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
}

// The high-pass and low-pass: a biquad, then u = b3 w + b4 w1 - a4 u1.
inline Pair biquadFirstOrder(BandLanes& s, Pair x)
{
    const Pair w = biquad(s, x);
    const Pair u = sub(add(mul(s.b3, w), mul(s.b4, s.w1)), mul(s.a4, s.u1));
    s.w = w;
    s.w1 = w;
    s.u1 = u;
    return u;
}

// The low shelf: two biquads in series, mixed back into the input: x + k u.
inline Pair twoBiquadsMixed(BandLanes& s, Pair x)
{
    const Pair w = biquad(s, x);
    const Pair u =
        sub(sub(add(add(mul(s.b3, w), mul(s.b4, s.w1)), mul(s.b5, s.w2)), mul(s.a4, s.u1)), mul(s.a5, s.u2));
    s.w = w;
    s.w2 = s.w1;
    s.w1 = w;
    s.u2 = s.u1;
    s.u1 = u;
    return add(x, mul(s.k, u));
}

// The chain runs in two passes: the high-pass, both bells and the high shelf, which update every
// 257 samples, then the low shelf, which updates every 17, with the low-pass. Several interleaved
// recursions keep the processor busy while a pass's state still nearly fits the vector registers.
// Local copies, because the vector type may alias the sample buffers and state reached through a
// reference would go to memory at every sample.
void runHighPassToHighShelf(BandLanes* bands, double* left, double* right, int count)
{
    BandLanes highPass = bands[0], lowMid = bands[1], highMid = bands[2], highShelf = bands[3];
    for (int i = 0; i < count; ++i)
    {
        Pair x = both(left[i], right[i]);
        x = biquadFirstOrder(highPass, x);
        x = biquad(lowMid, x);
        x = biquad(highMid, x);
        x = biquad(highShelf, x);
        split(x, left[i], right[i]);
    }
    bands[0] = highPass;
    bands[1] = lowMid;
    bands[2] = highMid;
    bands[3] = highShelf;
}

void runLowShelfToLowPass(BandLanes* bands, double* left, double* right, int count)
{
    BandLanes lowShelf = bands[0], lowPass = bands[1];
    for (int i = 0; i < count; ++i)
    {
        Pair x = both(left[i], right[i]);
        x = twoBiquadsMixed(lowShelf, x);
        x = biquadFirstOrder(lowPass, x);
        split(x, left[i], right[i]);
    }
    bands[0] = lowShelf;
    bands[1] = lowPass;
}

using Run = void (*)(BandLanes*, double*, double*, int);

// Runs bands [first, first + numBands) over the whole block, in stretches up to the next update
// step of any of them.
void runPass(CFilter* const (&bands)[StereoBandChain::kNumBands][2], int first, int numBands, Run run,
             double* left, double* right, int numSamples)
{
    using Access = StereoBandChainAccess;
    BandLanes lanes[StereoBandChain::kNumBands];
    for (int k = 0; k < numBands; ++k)
        Access::load(lanes[k], *bands[first + k][0], *bands[first + k][1]);

    int done = 0;
    while (done < numSamples)
    {
        int count = numSamples - done;
        for (int k = first; k < first + numBands; ++k)
            for (const auto* filter : bands[k])
                count = std::min(count, Access::samplesUntilUpdate(*filter));

        run(lanes, left + done, right + done, count);

        for (int k = 0; k < numBands; ++k)
        {
            bool updated = false;
            for (auto* filter : bands[first + k])
            {
                updated = updated || count == Access::samplesUntilUpdate(*filter);
                Access::advance(*filter, count);
            }
            if (updated)
                Access::loadCoefficients(lanes[k], *bands[first + k][0], *bands[first + k][1]);
        }
        done += count;
    }

    for (int k = 0; k < numBands; ++k)
        Access::store(lanes[k], *bands[first + k][0], *bands[first + k][1],
                      StereoBandChain::kLayouts[first + k]);
}
} // namespace

bool StereoBandChain::process(CFilter* const (&bands)[kNumBands][2], double* left, double* right,
                              int numSamples)
{
    using Access = StereoBandChainAccess;
    for (int k = 0; k < kNumBands; ++k)
        for (auto* filter : bands[k])
            if (!Access::beginBlock(*filter) || Access::layoutOf(*filter) != kLayouts[k])
                return false;

    runPass(bands, 0, 4, runHighPassToHighShelf, left, right, numSamples);
    runPass(bands, 4, 2, runLowShelfToLowPass, left, right, numSamples);

    for (const auto& pair : bands)
        for (auto* filter : pair)
            Access::finishBlock(*filter);
    return true;
}
#else
bool StereoBandChain::process(CFilter* const (&)[kNumBands][2], double*, double*, int)
{
    return false;
}
#endif
} // namespace tolvan
