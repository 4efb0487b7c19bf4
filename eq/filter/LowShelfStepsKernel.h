#pragma once

// The low shelf's batched update steps, written once over GCC's generic vectors and compiled into each
// instruction set's file. Include it only there, inside no namespace: all of it has internal linkage,
// so that no function compiled for one instruction set can stand in for another's at link time.
//
// The arithmetic is that of the filter's own update step, operation for operation and without fused
// multiply-adds (the library is built with -ffp-contract=off), so the results agree to the bit.
// Vectors passed between the functions here and in PowerOfTen.h: all of them have internal linkage and are
// inlined, so the calling convention of wide vectors on the baseline build does not matter.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "LowShelfSteps.h"
#include "PowerOfTen.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
using tolvan::lowShelfSteps::Batch;
using tolvan::lowShelfSteps::kMaxSteps;
using tolvan::lowShelfSteps::kMixGain;
using tolvan::lowShelfSteps::kRowLength;

// One lane per step.
typedef double StepValues __attribute__((vector_size(kMaxSteps * sizeof(double))));
typedef std::int64_t StepIntegers __attribute__((vector_size(kMaxSteps * sizeof(std::int64_t))));
// A row of coefficients: its first eight values and its last four.
constexpr int kRowHead = 8;
typedef double RowHead __attribute__((vector_size(kRowHead * sizeof(double))));
typedef double RowTail __attribute__((vector_size((kRowLength - kRowHead) * sizeof(double))));

template <typename V> V loadVector(const double* p)
{
    V v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

template <typename V> void storeVector(double* p, V v)
{
    std::memcpy(p, &v, sizeof(v));
}

StepValues broadcast(double value)
{
    static_assert(kMaxSteps == 8, "a lane per step");
    return StepValues{value, value, value, value, value, value, value, value};
}

// Each step's value on the ascending positions, as the filter's segment search places it: clamped to the
// ends, the segment that a value on a position starts (the last position ends the last segment), and the
// fraction of the way through it. The segment comes as its index times `scale`.
void locate(StepValues values, const double* steps, const double* inverseWidths, int count,
            std::int64_t scale, StepValues& fraction, StepIntegers& segment)
{
    const StepValues first = broadcast(steps[0]);
    const StepValues last = broadcast(steps[count - 1]);
    StepValues clamped = first > values ? first : values;
    clamped = clamped > last ? last : clamped;
    StepIntegers index{};
    StepValues start = first;
    StepValues inverseWidth = broadcast(inverseWidths[0]);
    for (int j = 1; j <= count - 2; ++j)
    {
        const StepValues position = broadcast(steps[j]);
        const StepIntegers past = clamped >= position; // all ones where true
        index += past & scale;
        start = past ? position : start;
        inverseWidth = past ? broadcast(inverseWidths[j]) : inverseWidth;
    }
    segment = index;
    fraction = (clamped - start) * inverseWidth;
}

// The mix gain 10^(gain / 20) - 1 of each step.
StepValues mixGains(StepValues gains)
{
    const StepValues x = gains * 0.05;
    StepValues powers = tolvan::powerOfTenNearZero<StepValues, StepIntegers>(x);
    for (int n = 0; n < kMaxSteps; ++n)
        if (!(std::fabs(x[n] * tolvan::kLog2Of10) < tolvan::kPowerOfTenExponentLimit)) [[unlikely]]
            powers[n] = std::pow(10.0, x[n]);
    return powers - 1.0;
}

// (1 - f) a + f b in both directions of the table, as the filter's bilinear interpolation does it.
template <typename V>
V interpolate(const double* low, const double* high, int nextFrequency, double keepG, double fG, double keepF,
              double fF)
{
    const V level0 = keepG * loadVector<V>(low) + fG * loadVector<V>(high);
    const V level1 = keepG * loadVector<V>(low + nextFrequency) + fG * loadVector<V>(high + nextFrequency);
    return keepF * level0 + fF * level1;
}

void runSteps(Batch& batch)
{
    const int numRamped = batch.numRamped;
    const int numSteps = batch.numSteps;

    // The positions, fractions and mix gains of all ramped steps side by side. The lanes past the ramped
    // steps hold copies of the last and are never read.
    const StepValues gains = loadVector<StepValues>(batch.gains);
    const StepValues frequencies = loadVector<StepValues>(batch.frequencies);
    const std::int64_t nextGain = batch.numFrequencySteps * kRowLength;
    StepValues fG, fF;
    StepIntegers gainOffsets, frequencyOffsets;
    const StepValues magnitudes = gains < 0.0 ? -gains : gains;
    locate(magnitudes, batch.gainSteps, batch.gainInverseWidths, batch.numGainSteps, nextGain, fG,
           gainOffsets);
    locate(frequencies, batch.frequencySteps, batch.frequencyInverseWidths, batch.numFrequencySteps,
           kRowLength, fF, frequencyOffsets);
    const StepIntegers cut = gains < 0.0;
    const StepIntegers offsets = frequencyOffsets + gainOffsets + (cut & (batch.cutOffset * kRowLength));
    const StepValues keepG = 1.0 - fG, keepF = 1.0 - fF;
    const StepValues k = mixGains(gains);

    // Each ramped step's targets, from the four positions around it.
    RowHead targetHeads[kMaxSteps];
    RowTail targetTails[kMaxSteps];
#pragma GCC unroll 8
    for (int n = 0; n < kMaxSteps; ++n)
    {
        if (n >= numRamped)
            break;
        const double* low = batch.rows + offsets[n];
        const double* high = low + nextGain;
        targetHeads[n] = interpolate<RowHead>(low, high, kRowLength, keepG[n], fG[n], keepF[n], fF[n]);
        targetTails[n] = interpolate<RowTail>(low + kRowHead, high + kRowHead, kRowLength, keepG[n], fG[n],
                                              keepF[n], fF[n]);
        targetHeads[n][tolvan::lowShelfSteps::kSecondSection - 1] = 1.0; // the first section's mix slot
        targetTails[n][kMixGain - kRowHead] = k[n];
    }

    // The glide, step after step, towards the targets of the step (the last ones once nothing ramps).
    RowHead lastHead = loadVector<RowHead>(batch.targets);
    RowTail lastTail = loadVector<RowTail>(batch.targets + kRowHead);
    if (numRamped > 0)
    {
        lastHead = targetHeads[numRamped - 1];
        lastTail = targetTails[numRamped - 1];
        storeVector(batch.targets, lastHead);
        storeVector(batch.targets + kRowHead, lastTail);
    }
    const double e = batch.smoothing, keep = batch.keep;
    RowHead head = loadVector<RowHead>(batch.working);
    RowTail tail = loadVector<RowTail>(batch.working + kRowHead);
    RowHead headBefore = head;
    RowTail tailBefore = tail;
#pragma GCC unroll 8
    for (int n = 0; n < kMaxSteps; ++n)
    {
        if (n >= numSteps)
            break;
        headBefore = head;
        tailBefore = tail;
        head = e * (n < numRamped ? targetHeads[n] : lastHead) + keep * head;
        tail = e * (n < numRamped ? targetTails[n] : lastTail) + keep * tail;
        storeVector(batch.glided[n], head);
        storeVector(batch.glided[n] + kRowHead, tail);
    }
    storeVector(batch.working, head);
    storeVector(batch.working + kRowHead, tail);

    bool moved = false;
    for (int i = 0; i < kRowHead; ++i)
        moved |= !(head[i] == headBefore[i]);
    for (int i = 0; i < kRowLength - kRowHead; ++i)
        moved |= !(tail[i] == tailBefore[i]);
    batch.lastStepMoved = moved;
}
} // namespace
