#pragma once

// The run of CompressorStages.h, written once over a vector type `Ops::V` of Ops::kLanes doubles.
// Include it only in an instruction set's file, after VectorMathKernel.h: all of it has internal
// linkage, so that no function compiled for one instruction set can stand in for another's.
#include "CompressorStages.h"
#include "VectorMathKernel.h"

#include <algorithm>
#include <cmath>

namespace
{
template <typename Ops> struct CompressorStages
{
    using V = typename Ops::V;
    using Math = VectorMath<Ops>;
    static constexpr int kLanes = Ops::kLanes;
    // Samples per stage. Short enough that the recursion of one stretch and the vector work of the
    // next and the previous overlap in the processor's window; 64 measured a little faster than 32 with
    // auto release (fewer stage switches) and no slower without it.
    static constexpr int kStretch = 64;

    static double slewed(double current, double target, double step, double snap)
    {
        if (std::fabs(current - target) < snap)
            return target;
        if (target > current)
            return current + step;
        if (target < current)
            return current - step;
        return current;
    }

    // Largest magnitude of the pair, folded into peak; a NaN sample never wins a comparison.
    static double meterPairs(const double* left, const double* right, int count, double peak)
    {
        V largest = Ops::set(peak);
        int n = 0;
        for (; n + kLanes <= count; n += kLanes)
        {
            const V pair = Ops::max(Ops::abs(Ops::load(right + n)), Ops::abs(Ops::load(left + n)));
            largest = Ops::max(pair, largest);
        }
        alignas(64) double lanes[kLanes];
        Ops::store(lanes, largest);
        for (int i = 0; i < kLanes; ++i)
            peak = lanes[i] > peak ? lanes[i] : peak;
        for (; n < count; ++n)
        {
            double pair = std::fabs(left[n]);
            if (std::fabs(right[n]) > pair)
                pair = std::fabs(right[n]);
            if (pair > peak)
                peak = pair;
        }
        return peak;
    }

    // fmax of the magnitudes: a NaN channel leaves the other one in charge.
    static void detectorLevels(const double* left, const double* right, double* level, int count)
    {
        for (int n = 0; n < count; ++n)
        {
            const double l = std::fabs(left[n]);
            const double r = std::fabs(right[n]);
            level[n] = r > l || l != l ? r : l;
        }
    }

    // The gains are never NaN, so the order in which they are compared does not matter.
    static double smallest(const double* values, int count, double least)
    {
        V lanes = Ops::set(least);
        int n = 0;
        for (; n + kLanes <= count; n += kLanes)
            lanes = Ops::min(Ops::load(values + n), lanes);
        alignas(64) double each[kLanes];
        Ops::store(each, lanes);
        for (int i = 0; i < kLanes; ++i)
            least = each[i] < least ? each[i] : least;
        for (; n < count; ++n)
            least = values[n] < least ? values[n] : least;
        return least;
    }

    // Three stretches in flight: one being prepared, one smoothed, one finished.
    struct Stretch
    {
        alignas(64) double wetLeft[kStretch];
        alignas(64) double wetRight[kStretch];
        alignas(64) double work[kStretch]; // control values, then attack states, then gains
    };

    template <bool kAutoRelease>
    static void run(const corvane::stages::Settings& s, corvane::stages::State& state, double* left,
                    double* right, const double* key, int numSamples)
    {
        using corvane::stages::kBlendSnap;
        using corvane::stages::kGainSnapDb;
        using corvane::stages::kNoReductionLevel;

        double inputGainDb = state.inputGainDb;
        double makeUpGainDb = state.makeUpGainDb;
        double blend = state.blend;
        // The gains only need a new power of ten while their decibel value moves.
        double inputGain = Math::gainOfDecibels(inputGainDb);
        double makeUpGain = Math::gainOfDecibels(makeUpGainDb);
        double fast = state.fastReleaseState;
        double slow = state.slowReleaseState;
        double release = state.releaseState;
        double attack = state.attackState;
        double gainMin = state.gainMin;
        double peakSinceTick = state.peakSinceTick;

        Stretch stretches[3];
        alignas(64) double gains[kStretch];
        alignas(64) double blends[kStretch];
        const int numStretches = (numSamples + kStretch - 1) / kStretch;
        const auto countOf = [numSamples](int index)
        { return std::min(kStretch, numSamples - index * kStretch); };

        // Input gain, detector level and the static curve, a whole stretch of logarithms at once.
        const auto prepare = [&](int index)
        {
            Stretch& stretch = stretches[index % 3];
            const int start = index * kStretch;
            const int count = countOf(index);
            const double* const dryLeft = left + start;
            const double* const dryRight = right + start;
            if (inputGainDb == s.inputGainTarget)
            {
                const double gain = inputGain;
                for (int n = 0; n < count; ++n)
                {
                    stretch.wetLeft[n] = dryLeft[n] * gain;
                    stretch.wetRight[n] = dryRight[n] * gain;
                }
            }
            else
            {
                double db = inputGainDb;
                for (int n = 0; n < count; ++n)
                {
                    db = slewed(db, s.inputGainTarget, s.dbStep, kGainSnapDb);
                    gains[n] = db;
                }
                inputGainDb = db;
                Math::decibelsToGains(gains, count);
                for (int n = 0; n < count; ++n)
                {
                    stretch.wetLeft[n] = dryLeft[n] * gains[n];
                    stretch.wetRight[n] = dryRight[n] * gains[n];
                }
                inputGain = gains[count - 1];
            }
            if (key != nullptr)
                std::copy(key + start, key + start + count, stretch.work);
            else
                detectorLevels(stretch.wetLeft, stretch.wetRight, stretch.work, count);
            if (!s.outputMetering)
                peakSinceTick = meterPairs(stretch.wetLeft, stretch.wetRight, count, peakSinceTick);
            Math::controlValues(stretch.work, count, s.thresholdScale, s.ratioLevelScale, kNoReductionLevel);
        };

        // Release and attack smoothing: the only serial part. The gain element's exponent waits for the
        // vector pass of finish.
        const auto smooth = [&](int index)
        {
            double* const work = stretches[index % 3].work;
            const int count = countOf(index);
            const double oneMinusAutoRelease = 1.0 - s.autoReleaseCoefficient;
            const double oneMinusFastPole = 1.0 - s.fastReleasePole;
            double f = fast, sl = slow, r = release, a = attack;
            for (int n = 0; n < count; ++n)
            {
                const double control = work[n];
                double smoothed;
                if constexpr (kAutoRelease)
                {
                    // Both outcomes, then a select: which one applies flips at random with programme
                    // material.
                    const bool following = f + sl > control;
                    const double followedSlow = sl + s.autoReleaseCoefficient * (0.789 * control - sl);
                    const double followedFast = control - followedSlow;
                    const double releasedSlow = oneMinusAutoRelease * sl + oneMinusFastPole * f;
                    const double releasedFast = s.fastReleasePole * f;
                    sl = following ? followedSlow : releasedSlow;
                    f = following ? followedFast : releasedFast;
                    smoothed = f + sl;
                }
                else
                {
                    // A select rather than a branch, for the same reason.
                    const double released = r * s.releasePole;
                    r = control > r ? released : control;
                    smoothed = r;
                }
                a = s.attackCoefficient * smoothed - s.attackFeedback * a;
                work[n] = a;
            }
            fast = f;
            slow = sl;
            release = r;
            attack = a;
        };

        // Gain element, a whole stretch of powers of two at once; then make-up gain, blend and mix.
        const auto finish = [&](int index)
        {
            Stretch& stretch = stretches[index % 3];
            const int count = countOf(index);
            double* const dryLeft = left + index * kStretch;
            double* const dryRight = right + index * kStretch;
            double* const work = stretch.work;
            const double* const wetLeft = stretch.wetLeft;
            const double* const wetRight = stretch.wetRight;
            Math::gainsOfAttackStates(work, count, s.slope);
            gainMin = smallest(work, count, gainMin);

            if (makeUpGainDb == s.makeUpGainTarget && blend == s.blendTarget)
            {
                if (blend == 0.0)
                {
                    // The untouched input: the channels already hold it.
                }
                else if (blend <= 1.0)
                {
                    const double wetShare = blend;
                    const double dryShare = 1.0 - blend;
                    const double gain = makeUpGain;
                    for (int n = 0; n < count; ++n)
                    {
                        dryLeft[n] = work[n] * gain * wetLeft[n] * wetShare + dryShare * dryLeft[n];
                        dryRight[n] = work[n] * gain * wetRight[n] * wetShare + dryShare * dryRight[n];
                    }
                }
                else
                {
                    std::copy(wetLeft, wetLeft + count, dryLeft);
                    std::copy(wetRight, wetRight + count, dryRight);
                }
            }
            else
            {
                const bool makeUpMoves = makeUpGainDb != s.makeUpGainTarget;
                double db = makeUpGainDb, b = blend;
                for (int n = 0; n < count; ++n)
                {
                    if (makeUpMoves)
                    {
                        db = slewed(db, s.makeUpGainTarget, s.dbStep, kGainSnapDb);
                        gains[n] = db;
                    }
                    b = slewed(b, s.blendTarget, s.blendStep, kBlendSnap);
                    blends[n] = b;
                }
                makeUpGainDb = db;
                blend = b;
                if (makeUpMoves)
                {
                    Math::decibelsToGains(gains, count);
                    makeUpGain = gains[count - 1];
                }
                else
                {
                    std::fill(gains, gains + count, makeUpGain);
                }

                for (int n = 0; n < count; ++n)
                {
                    const double share = blends[n];
                    if (share == 0.0)
                    {
                        // The untouched input: the channels already hold it.
                    }
                    else if (share <= 1.0)
                    {
                        dryLeft[n] = work[n] * gains[n] * wetLeft[n] * share + (1.0 - share) * dryLeft[n];
                        dryRight[n] = work[n] * gains[n] * wetRight[n] * share + (1.0 - share) * dryRight[n];
                    }
                    else
                    {
                        dryLeft[n] = wetLeft[n];
                        dryRight[n] = wetRight[n];
                    }
                }
            }
            if (s.outputMetering)
                peakSinceTick = meterPairs(dryLeft, dryRight, count, peakSinceTick);
        };

        // The recursion of one stretch first, so that the independent work after it fills its waits.
        if (numStretches > 0)
            prepare(0);
        for (int index = 0; index < numStretches; ++index)
        {
            smooth(index);
            if (index + 1 < numStretches)
                prepare(index + 1);
            if (index > 0)
                finish(index - 1);
        }
        if (numStretches > 0)
            finish(numStretches - 1);

        state = {inputGainDb, makeUpGainDb, blend, fast, slow, release, attack, gainMin, peakSinceTick};
    }
};

template <typename Ops> constexpr corvane::stages::Functions stagesOf()
{
    return {&CompressorStages<Ops>::template run<true>, &CompressorStages<Ops>::template run<false>};
}
} // namespace
