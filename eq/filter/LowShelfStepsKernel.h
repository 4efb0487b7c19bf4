#pragma once

// The low shelf's batched update steps, written once over GCC's generic vectors and compiled into each
// instruction set's file, with vectors as wide as its registers. Include it only there, inside no
// namespace: all of it has internal linkage, so that no function compiled for one instruction set can
// stand in for another's at link time.
//
// The arithmetic is that of the filter's own update step, operation for operation and without fused
// multiply-adds (the library is built with -ffp-contract=off), so the results agree to the bit.

// Vectors passed between the functions here and in PowerOfTen.h: all of them have internal linkage and
// are inlined, so the calling convention of wide vectors on the baseline build does not matter.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "LowShelfSteps.h"
#include "PowerOfTen.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
using tolvan::lowShelfSteps::Batch;
using tolvan::lowShelfSteps::kMaxSteps;
using tolvan::lowShelfSteps::kMixGain;
using tolvan::lowShelfSteps::kRowLength;
using tolvan::lowShelfSteps::kSecondSection;

// GCC's vectors of n doubles, and of as many 64-bit integers (comparisons give all ones where true).
template <int n> struct Vectors;
template <> struct Vectors<2>
{
    typedef double Doubles __attribute__((vector_size(16)));
    typedef std::int64_t Integers __attribute__((vector_size(16)));
};
template <> struct Vectors<4>
{
    typedef double Doubles __attribute__((vector_size(32)));
    typedef std::int64_t Integers __attribute__((vector_size(32)));
};
template <> struct Vectors<8>
{
    typedef double Doubles __attribute__((vector_size(64)));
    typedef std::int64_t Integers __attribute__((vector_size(64)));
};

// kLanes steps side by side in a vector; rows of coefficients in parts of kRowLanes.
template <int kLanes, int kRowLanes> struct LowShelfStepsKernel
{
    using Values = typename Vectors<kLanes>::Doubles;
    using Integers = typename Vectors<kLanes>::Integers;
    using RowPart = typename Vectors<kRowLanes>::Doubles;
    using RowMask = typename Vectors<kRowLanes>::Integers;
    static constexpr int kVectors = kMaxSteps / kLanes;
    static constexpr int kRowParts = kRowLength / kRowLanes;
    static_assert(kVectors * kLanes == kMaxSteps && kRowParts * kRowLanes == kRowLength, "whole vectors");

    template <typename V> [[gnu::always_inline]] static V load(const double* p)
    {
        V v;
        std::memcpy(&v, p, sizeof(v));
        return v;
    }

    template <typename V> [[gnu::always_inline]] static void store(double* p, V v)
    {
        std::memcpy(p, &v, sizeof(v));
    }

    template <std::size_t... lane>
    [[gnu::always_inline]] static Values broadcast(double value, std::index_sequence<lane...>)
    {
        return Values{((void)lane, value)...};
    }

    [[gnu::always_inline]] static Values broadcast(double value)
    {
        return broadcast(value, std::make_index_sequence<kLanes>());
    }

    // Each step's value on the ascending positions, as the filter's segment search places it: clamped to
    // the ends, the segment that a value on a position starts (the last position ends the last
    // segment), and the fraction of the way through it. The segment comes as its index times `scale`.
    [[gnu::always_inline]] static void locate(Values values, const double* steps, const double* inverseWidths,
                                              int count, std::int64_t scale, Values& fraction,
                                              Integers& segment)
    {
        const Values first = broadcast(steps[0]);
        const Values last = broadcast(steps[count - 1]);
        Values clamped = first > values ? first : values;
        clamped = clamped > last ? last : clamped;
        Integers index{};
        Values start = first;
        Values inverseWidth = broadcast(inverseWidths[0]);
        for (int j = 1; j <= count - 2; ++j)
        {
            const Values position = broadcast(steps[j]);
            const Integers past = clamped >= position; // all ones where true
            index += past & scale;
            start = past ? position : start;
            inverseWidth = past ? broadcast(inverseWidths[j]) : inverseWidth;
        }
        segment = index;
        fraction = (clamped - start) * inverseWidth;
    }

    // The mix gain 10^(gain / 20) - 1 of each step.
    [[gnu::always_inline]] static Values mixGains(Values gains)
    {
        const Values x = gains * 0.05;
        Values powers = tolvan::powerOfTenNearZero<Values, Integers>(x);
        for (int n = 0; n < kLanes; ++n)
            if (!(std::fabs(x[n] * tolvan::kLog2Of10) < tolvan::kPowerOfTenExponentLimit)) [[unlikely]]
                powers[n] = std::pow(10.0, x[n]);
        return powers - 1.0;
    }

    static void run(Batch& batch)
    {
        const int numRamped = batch.numRamped;
        const int numSteps = batch.numSteps;

        // The positions, fractions and mix gains of the ramped steps side by side. The lanes past them
        // hold copies of the last and are never read.
        const std::int64_t nextGain = batch.numFrequencySteps * kRowLength;
        Values fG[kVectors], fF[kVectors], keepG[kVectors], keepF[kVectors], k[kVectors];
        Integers offsets[kVectors];
        for (int v = 0; v < kVectors; ++v)
        {
            if (v * kLanes >= numRamped)
                break;
            const Values gains = load<Values>(batch.gains + v * kLanes);
            const Values frequencies = load<Values>(batch.frequencies + v * kLanes);
            Integers gainOffsets, frequencyOffsets;
            const Values magnitudes = gains < 0.0 ? -gains : gains;
            locate(magnitudes, batch.gainSteps, batch.gainInverseWidths, batch.numGainSteps, nextGain, fG[v],
                   gainOffsets);
            locate(frequencies, batch.frequencySteps, batch.frequencyInverseWidths, batch.numFrequencySteps,
                   kRowLength, fF[v], frequencyOffsets);
            const Integers cut = gains < 0.0;
            offsets[v] = frequencyOffsets + gainOffsets + (cut & (batch.cutOffset * kRowLength));
            keepG[v] = 1.0 - fG[v];
            keepF[v] = 1.0 - fF[v];
            k[v] = mixGains(gains);
        }

        // Each ramped step's targets from the four positions around it, as the filter's bilinear
        // interpolation takes them: (1 - f) a + f b along the gains, then along the frequencies.
        RowPart targets[kMaxSteps][kRowParts];
#pragma GCC unroll 8
        for (int n = 0; n < kMaxSteps; ++n)
        {
            if (n >= numRamped)
                break;
            const int v = n / kLanes, lane = n % kLanes;
            const double* low = batch.rows + offsets[v][lane];
            const double* high = low + nextGain;
            const double kG = keepG[v][lane], g = fG[v][lane], kF = keepF[v][lane], f = fF[v][lane];
            for (int part = 0; part < kRowParts; ++part)
            {
                const int at = part * kRowLanes;
                const RowPart level0 = kG * load<RowPart>(low + at) + g * load<RowPart>(high + at);
                const RowPart level1 =
                    kG * load<RowPart>(low + kRowLength + at) + g * load<RowPart>(high + kRowLength + at);
                targets[n][part] = kF * level0 + f * level1;
            }
            // The first section mixes nothing in; the second's mix gain is computed.
            targets[n][(kSecondSection - 1) / kRowLanes][(kSecondSection - 1) % kRowLanes] = 1.0;
            targets[n][kMixGain / kRowLanes][kMixGain % kRowLanes] = k[v][lane];
        }

        // The glide, step after step, towards the targets of the step (the last ones once nothing ramps).
        RowPart last[kRowParts], live[kRowParts], before[kRowParts];
        for (int part = 0; part < kRowParts; ++part)
        {
            last[part] = numRamped > 0 ? targets[numRamped - 1][part]
                                       : load<RowPart>(batch.targets + part * kRowLanes);
            store(batch.targets + part * kRowLanes, last[part]);
            live[part] = load<RowPart>(batch.working + part * kRowLanes);
        }
        const double e = batch.smoothing, keep = batch.keep;
        const auto glide = [&](int n)
        {
            for (int part = 0; part < kRowParts; ++part)
            {
                live[part] = e * (n < numRamped ? targets[n][part] : last[part]) + keep * live[part];
                store(batch.glided[n] + part * kRowLanes, live[part]);
            }
        };
#pragma GCC unroll 8
        for (int n = 0; n < kMaxSteps - 1; ++n)
        {
            if (n >= numSteps - 1)
                break;
            glide(n);
        }
        for (int part = 0; part < kRowParts; ++part)
            before[part] = live[part];
        glide(numSteps - 1);

        // Whether the last step moved a value: compared side by side (NaN counts as moved).
        RowMask differing{};
        for (int part = 0; part < kRowParts; ++part)
        {
            store(batch.working + part * kRowLanes, live[part]);
            differing |= live[part] != before[part];
        }
        bool moved = false;
        for (int i = 0; i < kRowLanes; ++i)
            moved |= differing[i] != 0;
        batch.lastStepMoved = moved;
    }
};
} // namespace
