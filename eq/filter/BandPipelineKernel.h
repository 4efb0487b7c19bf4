#pragma once

// The pipeline's step loop, written once over a four-lane vector type `Ops::V` and compiled into
// each instruction set's file. Include it only there, after defining Ops, inside no namespace: all of
// it has internal linkage, so that no function compiled for one instruction set can stand in for
// another's at link time.
#include "BandPipeline.h"

namespace
{
using tolvan::pipeline::ChangeList;
using tolvan::pipeline::CoefficientChange;
using tolvan::pipeline::Group;
using tolvan::pipeline::Kernel;
using tolvan::pipeline::kMaxGroups;
using tolvan::pipeline::Pipeline;

constexpr int smaller(int a, int b)
{
    return a < b ? a : b;
}

constexpr int larger(int a, int b)
{
    return a > b ? a : b;
}

template <typename Ops, int kGroups, int kMixGroup> struct PipelineKernel
{
    using V = typename Ops::V;
    static constexpr int kDelay = 2 * kGroups - 1; // steps from a sample's input to its output
    // Where the history other than the newest outputs lives during a run: in locals (registers, or
    // wherever the compiler spills them), or in the pipeline's memory, a load and a store per step off
    // the recursions' paths. The newest outputs always stay in locals: they are on those paths. Each
    // instruction set takes the faster, as measured.
    static constexpr bool kOlderHistoryInRegisters = Ops::kOlderHistoryInRegisters; // x2, y2
    static constexpr bool kNewestInputInRegisters = Ops::kNewestInputInRegisters;   // x1

    // The history kept in locals for the length of a run, so that it stays in registers where the
    // instruction set has enough of them; the coefficients are read from the pipeline at every step,
    // where changes land.
    struct History
    {
        V x1[kGroups], x2[kGroups], y1[kGroups], y2[kGroups];
        V mixOut; // the mixing group's output; every other group's output is its y1

        [[gnu::always_inline]] V out(int g) const { return g == kMixGroup ? mixOut : y1[g]; }
    };

    [[gnu::always_inline]] static void load(const Pipeline& p, History& h)
    {
#pragma GCC unroll 8
        for (int g = 0; g < kGroups; ++g)
        {
            const Group& group = p.groups[g];
            if (kNewestInputInRegisters)
                h.x1[g] = Ops::load(group.x1);
            if (kOlderHistoryInRegisters)
                h.x2[g] = Ops::load(group.x2);
            h.y1[g] = Ops::load(group.y1);
            if (kOlderHistoryInRegisters)
                h.y2[g] = Ops::load(group.y2);
        }
        h.mixOut = kMixGroup >= 0 ? Ops::load(p.groups[larger(kMixGroup, 0)].out) : Ops::zero();
    }

    [[gnu::always_inline]] static void store(Pipeline& p, const History& h)
    {
#pragma GCC unroll 8
        for (int g = 0; g < kGroups; ++g)
        {
            Group& group = p.groups[g];
            if (kNewestInputInRegisters)
                Ops::store(group.x1, h.x1[g]);
            if (kOlderHistoryInRegisters)
                Ops::store(group.x2, h.x2[g]);
            Ops::store(group.y1, h.y1[g]);
            if (kOlderHistoryInRegisters)
                Ops::store(group.y2, h.y2[g]);
            Ops::store(group.out, h.out(g));
        }
    }

    // The changes not yet applied, of each list.
    struct Pending
    {
        const CoefficientChange* next;
        const CoefficientChange* end;
        const CoefficientChange* nextMix;
        const CoefficientChange* endMix;
        int nextMixStep;
    };

    template <typename LaneMask>
    [[gnu::always_inline]] static void setLanes(Group& group, LaneMask lanes, const double* values)
    {
        Ops::store(group.b0, Ops::withLanes(Ops::load(group.b0), lanes, values[0]));
        Ops::store(group.b1, Ops::withLanes(Ops::load(group.b1), lanes, values[1]));
        Ops::store(group.b2, Ops::withLanes(Ops::load(group.b2), lanes, values[2]));
        Ops::store(group.a1, Ops::withLanes(Ops::load(group.a1), lanes, values[3]));
        Ops::store(group.a2, Ops::withLanes(Ops::load(group.a2), lanes, values[4]));
        Ops::store(group.k, Ops::withLanes(Ops::load(group.k), lanes, values[5]));
    }

    // Writes the changes due at step s into the pipeline; returns the step of the next one. Whole
    // vectors are written, so that the next step's reads take them straight from the stores.
    [[gnu::always_inline]] static int applyChanges(Pipeline& p, int s, Pending& pending)
    {
        for (; pending.next != pending.end && pending.next->step == s; ++pending.next)
            setLanes(p.groups[pending.next->group], Ops::laneMask(pending.next->lanes),
                     pending.next->coefficients);
        return pending.next != pending.end ? pending.next->step : -1;
    }

    // The same for the mixing band's changes, called in the middle of step s (see BandPipeline.h).
    [[gnu::always_inline]] static void applyMixChanges(Pipeline& p, int s, Pending& pending)
    {
        if constexpr (kMixGroup > 0)
        {
            constexpr int kSecondSection = 6;
            for (; pending.nextMix != pending.endMix && pending.nextMix->step == s; ++pending.nextMix)
            {
                const int channels = pending.nextMix->lanes;
                const double* values = pending.nextMix->coefficients;
                setLanes(p.groups[kMixGroup - 1], Ops::laneMask(channels << 2), values);
                setLanes(p.groups[kMixGroup], Ops::laneMask(channels), values + kSecondSection);
            }
        }
        pending.nextMixStep = pending.nextMix != pending.endMix ? pending.nextMix->step : -1;
    }

    // One step: every group's sections, from the last group to the first, so that each reads its
    // predecessor's output of the last step. y = b0 x + (b1 x1 + b2 x2 - a2 y2 - a1 y1): the terms of
    // older samples first, so that the newest input waits for one operation only. Masked steps (while
    // the pipeline fills and drains) leave the lanes whose sample lies outside the block untouched.
    template <bool kMasked>
    [[gnu::always_inline]] static void step(History& h, Pipeline& p, double* left, double* right,
                                            int numSamples, int s, Pending& pending)
    {
#pragma GCC unroll 8
        for (int g = kGroups - 1; g >= 0; --g)
        {
            // The mixing band's changes of this step: its second section has run with the old
            // coefficients, its first is yet to run.
            if (g == kMixGroup - 1 && s == pending.nextMixStep) [[unlikely]]
                applyMixChanges(p, s, pending);

            const int sampleA = s - 2 * g;
            const bool activeA = !kMasked || (sampleA >= 0 && sampleA < numSamples);
            const bool activeB = !kMasked || (sampleA - 1 >= 0 && sampleA - 1 < numSamples);
            // A group with neither sample in the block keeps all it holds. What it would compute
            // reaches only lanes that are outside the block as well, at the next step.
            if (!activeA && !activeB)
                continue;

            V x;
            if (g == 0)
            {
                const bool hasInput = !kMasked || s < numSamples;
                x = Ops::newSampleAndLowerHalf(hasInput ? left[s] : 0.0, hasInput ? right[s] : 0.0, h.out(0));
            }
            else
            {
                x = Ops::upperAndLowerHalves(h.out(g - 1), h.out(g));
            }
            Group& c = p.groups[g];
            V mixSource{};
            if (g == kMixGroup)
            {
                const int before = g > 0 ? g - 1 : 0;
                // The section before, a step ago (its group runs after this one within the step).
                mixSource = Ops::upperHalfToLower(kNewestInputInRegisters ? h.x1[before]
                                                                          : Ops::load(p.groups[before].x1));
            }

            const V x1 = kNewestInputInRegisters ? h.x1[g] : Ops::load(c.x1);
            const V x2 = kOlderHistoryInRegisters ? h.x2[g] : Ops::load(c.x2);
            const V y2 = kOlderHistoryInRegisters ? h.y2[g] : Ops::load(c.y2);
            const V older =
                Ops::fnma(Ops::load(c.a2), y2, Ops::fma(Ops::load(c.b2), x2, Ops::mul(Ops::load(c.b1), x1)));
            const V y = Ops::fma(Ops::load(c.b0), x, Ops::fnma(Ops::load(c.a1), h.y1[g], older));
            V newX2 = x1, newY2 = h.y1[g], newX1 = x;
            if (kMasked)
            {
                newX2 = Ops::keep(activeA, activeB, x1, x2);
                newY2 = Ops::keep(activeA, activeB, h.y1[g], y2);
                newX1 = Ops::keep(activeA, activeB, x, x1);
                h.y1[g] = Ops::keep(activeA, activeB, y, h.y1[g]);
            }
            else
            {
                h.y1[g] = y;
            }
            if (kNewestInputInRegisters)
                h.x1[g] = newX1;
            else
                Ops::store(c.x1, newX1);
            if (kOlderHistoryInRegisters)
            {
                h.x2[g] = newX2;
                h.y2[g] = newY2;
            }
            else
            {
                Ops::store(c.x2, newX2);
                Ops::store(c.y2, newY2);
            }
            if (g == kMixGroup)
                h.mixOut = Ops::fma(Ops::load(c.k), y, mixSource);

            if (g == kGroups - 1)
            {
                const int done = s - kDelay;
                if (!kMasked || (done >= 0 && done < numSamples))
                    Ops::storeUpperHalf(h.out(g), left[done], right[done]);
            }
        }
    }

    // The steps while the pipeline fills or drains: few, and kept apart from the plain loop so that
    // the plain loop alone decides what lives in registers.
    [[gnu::noinline]] static void runMasked(History& history, Pipeline& p, double* left, double* right,
                                            int numSamples, int begin, int end, int& nextChange,
                                            Pending& pending)
    {
        if (begin >= end)
            return;
        History h = history;
        for (int s = begin; s < end; ++s)
        {
            if (s == nextChange)
                nextChange = applyChanges(p, s, pending);
            step<true>(h, p, left, right, numSamples, s, pending);
        }
        history = h;
    }

    static void run(Pipeline& p, double* left, double* right, int numSamples, int firstStep, int endStep,
                    ChangeList changes, ChangeList mixChanges)
    {
        History history;
        load(p, history);
        Pending pending{changes.changes, changes.changes + changes.count, mixChanges.changes,
                        mixChanges.changes + mixChanges.count,
                        mixChanges.count > 0 ? mixChanges.changes->step : -1};
        int nextChange = changes.count > 0 ? changes.changes->step : -1;
        // Filling and draining steps leave the lanes outside the block untouched; the rest run plain.
        const int plainBegin = smaller(larger(firstStep, kDelay), endStep);
        const int plainEnd = larger(smaller(endStep, numSamples), plainBegin);

        runMasked(history, p, left, right, numSamples, firstStep, plainBegin, nextChange, pending);
        {
            History h = history;
            for (int s = plainBegin; s < plainEnd; ++s)
            {
                if (s == nextChange) [[unlikely]]
                    nextChange = applyChanges(p, s, pending);
                step<false>(h, p, left, right, numSamples, s, pending);
            }
            history = h;
        }
        runMasked(history, p, left, right, numSamples, plainEnd, endStep, nextChange, pending);
        store(p, history);
    }
};

template <typename Ops, int kGroups> Kernel kernelWithMixGroup(int mixGroup)
{
    switch (mixGroup)
    {
    case -1:
        return &PipelineKernel<Ops, kGroups, -1>::run;
    case 1:
        return &PipelineKernel<Ops, kGroups, smaller(1, kGroups - 1)>::run;
    case 2:
        return &PipelineKernel<Ops, kGroups, smaller(2, kGroups - 1)>::run;
    case 3:
        return &PipelineKernel<Ops, kGroups, smaller(3, kGroups - 1)>::run;
    case 4:
        return &PipelineKernel<Ops, kGroups, smaller(4, kGroups - 1)>::run;
    default:
        return nullptr;
    }
}

// The mixing section needs a section before it, so the mix group is never 0.
template <typename Ops> Kernel selectKernel(int numGroups, int mixGroup)
{
    if (mixGroup == 0 || mixGroup >= numGroups)
        return nullptr;
    switch (numGroups)
    {
    case 1:
        return kernelWithMixGroup<Ops, 1>(mixGroup);
    case 2:
        return kernelWithMixGroup<Ops, 2>(mixGroup);
    case 3:
        return kernelWithMixGroup<Ops, 3>(mixGroup);
    case 4:
        return kernelWithMixGroup<Ops, 4>(mixGroup);
    case kMaxGroups:
        return kernelWithMixGroup<Ops, kMaxGroups>(mixGroup);
    default:
        return nullptr;
    }
}
} // namespace
