#pragma once

// The pipeline's step loop, written once over a four-lane vector type `Ops::V` and compiled into
// each instruction set's file. Include it only there, after defining Ops, inside no namespace: all of
// it has internal linkage, so that no function compiled for one instruction set can stand in for
// another's at link time.
#include "BandPipeline.h"

namespace
{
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

    // The coefficients and the older half of the history stay in the pipeline's memory (changes within
    // a run land there, and the registers are kept for the values each step waits for).
    Pipeline& p;
    V x1[kGroups], y1[kGroups];
    V mixOut{}; // the mixing group's output; every other group's output is its y1

    explicit PipelineKernel(Pipeline& pipelineToRun) : p(pipelineToRun)
    {
#pragma GCC unroll 8
        for (int g = 0; g < kGroups; ++g)
        {
            const Group& group = p.groups[g];
            x1[g] = Ops::load(group.x1);
            y1[g] = Ops::load(group.y1);
            if (g == kMixGroup)
                mixOut = Ops::load(group.out);
        }
    }

    V out(int g) const
    {
        return g == kMixGroup ? mixOut : y1[g];
    }

    void storeState() const
    {
#pragma GCC unroll 8
        for (int g = 0; g < kGroups; ++g)
        {
            Group& group = p.groups[g];
            Ops::store(group.x1, x1[g]);
            Ops::store(group.y1, y1[g]);
            Ops::store(group.out, out(g));
        }
    }

    // One group's sections for one step. y = b0 x + (b1 x1 + b2 x2 - a2 y2 - a1 y1): the terms of
    // older samples first, so that the newest input and the last output each wait for one operation.
    template <bool kMasked> void stepGroup(int g, V x, bool activeA, bool activeB)
    {
        Group& c = p.groups[g];
        V mixSource{};
        if (g == kMixGroup)
            mixSource = Ops::upperHalfToLower(x1[g > 0 ? g - 1 : 0]); // the section before, one step ago
        const V x2 = Ops::load(c.x2);
        const V y2 = Ops::load(c.y2);
        const V older =
            Ops::fnma(Ops::load(c.a2), y2, Ops::fma(Ops::load(c.b2), x2, Ops::mul(Ops::load(c.b1), x1[g])));
        const V y = Ops::fma(Ops::load(c.b0), x, Ops::fnma(Ops::load(c.a1), y1[g], older));
        if (kMasked)
        {
            Ops::store(c.x2, Ops::keep(activeA, activeB, x1[g], x2));
            Ops::store(c.y2, Ops::keep(activeA, activeB, y1[g], y2));
            x1[g] = Ops::keep(activeA, activeB, x, x1[g]);
            y1[g] = Ops::keep(activeA, activeB, y, y1[g]);
        }
        else
        {
            Ops::store(c.x2, x1[g]);
            Ops::store(c.y2, y1[g]);
            x1[g] = x;
            y1[g] = y;
        }
        if (g == kMixGroup)
            mixOut = Ops::fma(Ops::load(c.k), y, mixSource);
    }

    // Groups from the last to the first, so that each reads its predecessor's output of the last step.
    template <bool kMasked> void step(double* left, double* right, int numSamples, int s)
    {
#pragma GCC unroll 8
        for (int g = kGroups - 1; g >= 0; --g)
        {
            const int sampleA = s - 2 * g;
            const bool activeA = !kMasked || (sampleA >= 0 && sampleA < numSamples);
            const bool activeB = !kMasked || (sampleA - 1 >= 0 && sampleA - 1 < numSamples);
            V x;
            if (g == 0)
            {
                const bool hasInput = !kMasked || s < numSamples;
                x = Ops::newSampleAndLowerHalf(hasInput ? left[s] : 0.0, hasInput ? right[s] : 0.0, out(0));
            }
            else
            {
                x = Ops::upperAndLowerHalves(out(g - 1), out(g));
            }
            stepGroup<kMasked>(g, x, activeA, activeB);
            if (g == kGroups - 1)
            {
                const int done = s - kDelay;
                if (!kMasked || (done >= 0 && done < numSamples))
                    Ops::storeUpperHalf(out(g), left[done], right[done]);
            }
        }
    }

    // Applies the changes due at step s; returns the step of the next one.
    int applyChanges(int s, const CoefficientChange*& change, const CoefficientChange* end)
    {
        for (; change != end && change->step == s; ++change)
        {
            Group& group = p.groups[change->group];
            const int lane = change->lane;
            group.b0[lane] = change->b0;
            group.b1[lane] = change->b1;
            group.b2[lane] = change->b2;
            group.a1[lane] = change->a1;
            group.a2[lane] = change->a2;
            group.k[lane] = change->k;
        }
        return change != end ? change->step : -1;
    }

    static void run(Pipeline& p, double* left, double* right, int numSamples, int firstStep, int endStep,
                    const CoefficientChange* changes, int numChanges)
    {
        PipelineKernel kernel(p);
        const CoefficientChange* change = changes;
        const CoefficientChange* const lastChange = changes + numChanges;
        int nextChange = numChanges > 0 ? changes->step : -1;
        // Filling and draining steps leave the lanes outside the block untouched; the rest run plain.
        const int plainBegin = larger(firstStep, kDelay);
        const int plainEnd = smaller(endStep, numSamples);
        int s = firstStep;
        for (; s < smaller(endStep, plainBegin); ++s)
        {
            if (s == nextChange)
                nextChange = kernel.applyChanges(s, change, lastChange);
            kernel.template step<true>(left, right, numSamples, s);
        }
        for (; s < plainEnd; ++s)
        {
            if (s == nextChange)
                nextChange = kernel.applyChanges(s, change, lastChange);
            kernel.template step<false>(left, right, numSamples, s);
        }
        for (; s < endStep; ++s)
        {
            if (s == nextChange)
                nextChange = kernel.applyChanges(s, change, lastChange);
            kernel.template step<true>(left, right, numSamples, s);
        }
        kernel.storeState();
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
