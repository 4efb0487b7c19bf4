/*
 * Runs one band of the filter type Band sample by sample: a first biquad section, then, by layout,
 * nothing more, a first-order section, or a second biquad whose output is mixed back onto the dry
 * input. Every period samples, an update step ramps gain and frequency toward their targets and
 * takes Q at once. When any of them moved, it reinterpolates target coefficients from the Band's
 * rate tables, and it then glides each live coefficient toward its target. Call prepare before
 * process; the setters only store targets, which count from the next update step.
 */
#pragma once

#include "CFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

// One band written out step by step as the band filter's algorithms state them, with no shortcut:
// per-sample sections, an update step every 257th sample (17th on the low shelf), ramps, a full
// interpolation and the glide through the pointers at every step. The reference for the optimised
// CFilter: both must give the same output for the same settings.
template <typename Band> class LiteralBand
{
public:
    LiteralBand()
    {
        // With b[0] = 1 and every other coefficient zero, each layout passes the input through
        // until the glide brings in real coefficients.
        b[0] = 1.0;
        a[0] = 1.0;
    }

    void prepare(double sampleRate)
    {
        // The tables pick their rate first; then updateCoefficients fills the targets, which the
        // live coefficients only reach through the glide in later update steps.
        tables.prepare(sampleRate);
        updateCoefficients();
    }

    void setGain(double dB) { gainTarget = dB; }
    void setFrequency(double hz) { frequencyTarget = hz; }
    void setQ(double newQ) { qTarget = newQ; }

    void process(double* samples, int numSamples)
    {
        // The low shelf is the only layout here that mixes two biquads, and it keeps its own,
        // separate update period.
        const int period = tables.getType() == tolvan::CFilter::kLayoutTwoBiquadsMixed
                               ? tolvan::CFilter::kLowShelfUpdatePeriod
                               : tolvan::CFilter::kUpdatePeriod;
        for (int i = 0; i < numSamples; ++i)
        {
            samples[i] = processSample(samples[i]);
            // Because counter runs from 0 up to period, a step follows every (period + 1)th sample
            // and acts from the next sample on; counter survives across calls, so block boundaries
            // never shift the steps.
            if (counter == period)
            {
                updateStep();
                counter = 0;
            }
            else
            {
                ++counter;
            }
        }
    }

private:
    // The band type's own table selection, to read which tables a rate uses.
    struct Tables : Band
    {
        using Band::coefficientCount;
        using Band::rateTables;
    };

    double processSample(double x)
    {
        // The first section: the whole band on layout 2.
        const double w = b[0] * x + b[1] * x1 + b[2] * x2 - a[1] * y1 - a[2] * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = w;
        switch (tables.getType())
        {
        case tolvan::CFilter::kLayoutBiquad:
            return w;
        case tolvan::CFilter::kLayoutBiquadFirstOrder:
        {
            // First-order second section; its leading denominator term is taken as 1.
            const double u = b[3] * w + b[4] * w1 - a[4] * u1;
            w1 = w;
            u1 = u;
            return u;
        }
        default:
        {
            const double u = b[3] * w + b[4] * w1 + b[5] * w2 - a[4] * u1 - a[5] * u2;
            w2 = w1;
            w1 = w;
            u2 = u1;
            u1 = u;
            // mixGain glides toward 10^(gain/20) - 1, so at 0 dB the wet path fades out and the
            // output settles on x.
            return x + mixGain * u;
        }
        }
    }

    // Snaps to the target when the gap is below kSnapRatio times the target's magnitude or below
    // kSnapDistance; otherwise it closes kRampFraction of the remaining gap, so ramps shrink
    // geometrically rather than step linearly.
    static double rampToward(double current, double target)
    {
        const double distance = std::fabs(current - target);
        if (std::fabs(target * tolvan::CFilter::kSnapRatio) > distance ||
            distance < tolvan::CFilter::kSnapDistance)
            return target;
        return current + tolvan::CFilter::kRampFraction * (target - current);
    }

    void updateStep()
    {
        bool changed = false;
        if (!(gainTarget == gain))
        {
            gain = rampToward(gain, gainTarget);
            changed = true;
        }
        if (!(frequencyTarget == frequency))
        {
            frequency = rampToward(frequency, frequencyTarget);
            changed = true;
        }
        if (!(qTarget == q))
        {
            // Q is not ramped: it jumps straight to its target.
            q = qTarget;
            changed = true;
        }
        // Coefficients are only reinterpolated when a control moved, but the glide below still
        // runs every step toward the stored targets.
        if (changed)
            updateCoefficients();

        const bool mixed = tables.getType() == tolvan::CFilter::kLayoutTwoBiquadsMixed;
        // The mixed layout glides with smoothing divided by kLowShelfSmoothingDivisor.
        const double e = mixed ? smoothing / tolvan::CFilter::kLowShelfSmoothingDivisor : smoothing;
        // The mixed layout glides one more value, mixGain, which sits after the table coefficients
        // in targets.
        const int count = mixed ? tables.coefficientCount + 1 : tables.coefficientCount;
        // Pointer order must match the order of targets: b0, b1, b2, a1, a2, then the layout's
        // extra terms; a[0] and a[3] are never glided.
        double* live[tolvan::CFilter::kMaxTargets] = {&b[0], &b[1], &b[2], &a[1], &a[2]};
        if (tables.getType() == tolvan::CFilter::kLayoutBiquadFirstOrder)
        {
            live[5] = &b[3];
            live[6] = &b[4];
            live[7] = &a[4];
        }
        else if (mixed)
        {
            live[5] = &b[3];
            live[6] = &b[4];
            live[7] = &b[5];
            live[8] = &a[4];
            live[9] = &a[5];
            live[10] = &mixGain;
        }
        // One-pole glide: with e = 0.1, a live value 0 and a target 1 go to 0.1, then 0.19, then
        // 0.271.
        for (int i = 0; i < count; ++i)
            *live[i] = e * targets[i] + (1.0 - e) * *live[i];
    }

    // The segment of the steps that value lies in, and where within it.
    static void findSegment(double value, const double* steps, int count, double& fraction, int& index)
    {
        // Needs at least two ascending steps. Values outside the table are clamped, and the index
        // is capped at count - 2 so the top end lands at fraction 1. For steps {1, 2, 4}, 3 gives
        // index 1 and fraction 0.5, 4 gives index 1 and fraction 1, and 0.5 gives index 0 and
        // fraction 0.
        const double clamped = std::min(std::max(value, steps[0]), steps[count - 1]);
        int i = 0;
        for (int j = 1; j <= count - 1 && clamped >= steps[j]; ++j)
            ++i;
        index = std::min(i, count - 2);
        fraction = (clamped - steps[index]) / (steps[index + 1] - steps[index]);
    }

    void updateCoefficients()
    {
        // Dimensions the tables lack keep index and fraction 0, so they collapse onto the first
        // entry.
        int iF = 0, iG = 0, iQ = 0;
        double fF = 0.0, fG = 0.0, fQ = 0.0;
        bool cut = false;
        if (tables.hasQ())
            findSegment(q, tables.getQSteps(), tables.getNumQSteps(), fQ, iQ);
        if (tables.hasFrequency())
            findSegment(frequency, tables.getFrequencySteps(), tables.getNumFrequencySteps(), fF, iF);
        if (tables.hasGain())
        {
            // Tables hold boosts only, indexed by the gain's magnitude; the sign is carried in
            // cut.
            cut = gain < 0.0;
            findSegment(std::fabs(gain), tables.getGainSteps(), tables.getNumGainSteps(), fG, iG);
        }
        const std::int16_t layout = tables.getType();
        if (layout == tolvan::CFilter::kLayoutTwoBiquadsMixed && cut)
            iF += tolvan::CFilter::kLowShelfCutOffset;
        const int nF = tables.getNumFrequencySteps(), nG = tables.getNumGainSteps();
        // Frequency varies fastest, then gain, then Q.
        const auto index = [nF, nG](int f, int g, int qi) { return f + nF * (g + nG * qi); };

        double scratch[tolvan::CFilter::kMaxTargets] = {};
        for (int c = 0; c < tables.coefficientCount; ++c)
        {
            const double* t = tables.rateTables[c];
            if (tables.hasQ())
            {
                double level[2];
                for (int side = 0; side < 2; ++side)
                {
                    const int f = iF + side;
                    // Q is blended first, then gain, then frequency: a trilinear blend of eight
                    // table entries.
                    const double low = (1.0 - fQ) * t[index(f, iG, iQ)] + fQ * t[index(f, iG, iQ + 1)];
                    const double high =
                        (1.0 - fQ) * t[index(f, iG + 1, iQ)] + fQ * t[index(f, iG + 1, iQ + 1)];
                    level[side] = (1.0 - fG) * low + fG * high;
                }
                scratch[c] = (1.0 - fF) * level[0] + fF * level[1];
            }
            else if (tables.hasGain())
            {
                // Without Q this is the same layout as index with qi = 0, blended bilinearly.
                const double level0 = (1.0 - fG) * t[iF + nF * iG] + fG * t[iF + nF * (iG + 1)];
                const double level1 = (1.0 - fG) * t[iF + 1 + nF * iG] + fG * t[iF + 1 + nF * (iG + 1)];
                scratch[c] = (1.0 - fF) * level0 + fF * level1;
            }
            else
            {
                scratch[c] = (1.0 - fF) * t[iF] + fF * t[iF + 1];
            }
        }
        if (layout == tolvan::CFilter::kLayoutTwoBiquadsMixed)
        {
            // Example: 6 dB gives 10^0.3 - 1, about 0.995, and 0 dB gives 0.
            scratch[tables.coefficientCount] = std::pow(10.0, gain / 20.0) - 1.0;
        }
        else if (layout == tolvan::CFilter::kLayoutBiquad && cut)
        {
            // A biquad cut is the boost section inverted: numerator and denominator swap places
            // and are scaled by 1 / b0, so the new leading denominator term is 1.
            const double r = 1.0 / scratch[0];
            const double b1 = scratch[1], b2 = scratch[2], a1 = scratch[3], a2 = scratch[4];
            scratch[0] = r;
            scratch[1] = a1 * r;
            scratch[2] = a2 * r;
            scratch[3] = b1 * r;
            scratch[4] = b2 * r;
        }
        // The whole array is copied, so target slots past count are zero.
        std::copy(std::begin(scratch), std::end(scratch), std::begin(targets));
        // Pinned to 1 as the leading denominator terms, since the glide never touches them.
        a[0] = 1.0;
        if (layout != tolvan::CFilter::kLayoutBiquad)
            a[3] = 1.0;
    }

    Tables tables;
    const double smoothing = std::exp(tolvan::CFilter::kSmoothingExponent);
    // Controls start at 0, so the first update steps ramp up from there toward whatever the
    // setters stored.
    double gain = 0.0, frequency = 0.0, q = 0.0;
    double gainTarget = 0.0, frequencyTarget = 0.0, qTarget = 0.0;
    double targets[tolvan::CFilter::kMaxTargets] = {};
    double b[6] = {}, a[6] = {};
    double mixGain = 1.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0, w1 = 0.0, w2 = 0.0, u1 = 0.0, u2 = 0.0;
    int counter = 0;
};
