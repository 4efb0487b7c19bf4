/*
 * Runs one EQ band on a mono buffer as up to two recursive sections in a row, with its gain,
 * frequency and Q moving towards targets that the setters store in atomics. Control values become
 * coefficient targets by interpolating tables sampled on ascending gain, frequency and Q steps,
 * and the live coefficients glide towards those targets at each update step. process reaches the
 * update steps by splitting the block into stretches. updateCoefficients reselects tables only
 * when the rate changed and rewires the live pointers only when the layout changed, then
 * interpolates. A batch path lets a caller run several low-shelf update steps at once, and the
 * twin checks let one filter's step results be copied into another that would compute the same.
 */
#include "CFilter.h"

#include "PowerOfTen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <limits>
#include <typeinfo>
#include <iterator>

namespace tolvan
{

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

// The segment of the ascending steps that value lies in, clamped to their ends, and the fraction of
// the way through it: a value on a step position starts that position's segment, the last position
// ends the last segment. Given the segments' inverse widths the fraction is a multiplication: the
// division's result to within a rounding, without its latency on the update step.
inline void locateOnSteps(double value, const double* steps, const double* inverseWidths, int count,
                          double& fraction, int& index)
{
    // Clamping first means a value below the steps lands at fraction 0 of the first segment, and a
    // value above them at fraction 1 of the last.
    double clamped = value;
    if (steps[0] > clamped)
        clamped = steps[0];
    if (clamped > steps[count - 1])
        clamped = steps[count - 1];
    // The positions are ascending, so the leading positions at or below the value are all of them:
    // counted without a branch that depends on where the value lies, two at a time in two running
    // sums (a comparison that holds is all ones, -1), so that no long chain of additions forms.
    const __m128d at = _mm_set1_pd(clamped);
    __m128i below0 = _mm_setzero_si128(), below1 = _mm_setzero_si128();
    // j runs over positions 1 to count - 1. Position 0 is never counted: the clamped value is
    // always at or above it, and segment indices start at 0.
    int j = 1;
    for (; j + 3 <= count - 1; j += 4)
    {
        // _mm_cmpge_pd gives all ones, -1 as a 64-bit integer, where the position is at or below
        // the value, so subtracting it adds 1 to that lane's count.
        below0 = _mm_sub_epi64(below0, _mm_castpd_si128(_mm_cmpge_pd(at, _mm_loadu_pd(steps + j))));
        below1 = _mm_sub_epi64(below1, _mm_castpd_si128(_mm_cmpge_pd(at, _mm_loadu_pd(steps + j + 2))));
    }
    for (; j + 1 <= count - 1; j += 2)
        below0 = _mm_sub_epi64(below0, _mm_castpd_si128(_mm_cmpge_pd(at, _mm_loadu_pd(steps + j))));
    const __m128i below = _mm_add_epi64(below0, below1);
    int i = _mm_cvtsi128_si32(below) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(below, below));
    // One position is left over when the number of positions to check is odd.
    if (j <= count - 1)
        i += clamped >= steps[j] ? 1 : 0;
    // For steps {0, 3, 6, 12} and value 7, positions 3 and 6 are at or below it, so i is 2, the
    // index 2 and the fraction (7 - 6) / 6, about 0.17. Value 12 counts all three positions, and
    // the cap at count - 2 keeps index 2 with fraction 1.
    index = std::min(i, count - 2);
    fraction = inverseWidths != nullptr ? (clamped - steps[index]) * inverseWidths[index]
                                        : (clamped - steps[index]) / (steps[index + 1] - steps[index]);
}

// 1 / the width of each segment between the steps.
std::unique_ptr<double[]> inverseWidthsOf(const double* steps, int count)
{
    // At least one entry, so a single step still gets an array. With count below 2 no width is
    // filled in.
    std::unique_ptr<double[]> inverses(new double[count > 1 ? count - 1 : 1]);
    for (int i = 0; i + 1 < count; ++i)
        inverses[i] = 1.0 / (steps[i + 1] - steps[i]);
    return inverses;
}

// A copy of a control's steps, with the inverse widths of the segments between them.
void storeSteps(const double* steps, int count, std::unique_ptr<double[]>& values,
                std::unique_ptr<double[]>& inverseWidths, int& numSteps)
{
    // The filter keeps its own copy, so the caller's array need not outlive the call.
    values.reset(new double[count]);
    std::copy(steps, steps + count, values.get());
    inverseWidths = inverseWidthsOf(steps, count);
    numSteps = count;
}

// One step of a control value towards its target: a tenth of the way, or onto the target when within
// 2 % of it, or within a hair of it (which lets a ramp towards 0 settle).
inline double rampedToward(double current, double target)
{
    const double distance = std::fabs(current - target);
    // The ratio makes the snap window relative to the target, so for a target of 0 that window is
    // empty and only the absolute distance ends the ramp.
    if (std::fabs(target * CFilter::kSnapRatio) > distance || distance < CFilter::kSnapDistance)
        return target;
    return current + CFilter::kRampFraction * (target - current);
}
} // namespace

// smoothing is the glide's weight for the new target at each update step: exp of
// kSmoothingExponent.
CFilter::CFilter() : smoothing(std::exp(kSmoothingExponent))
{
    // The first section starts as the identity, the second as zero.
    b[0] = 1.0;
    a[0] = 1.0;
}

CFilter::~CFilter() = default;

// Filters the block in place. Nothing runs when the filter is bypassed or its layout is none of
// the three. Otherwise each stretch goes through the layout's loop, and the history is cleaned
// once at the end. Every path returns false.
bool CFilter::process(double* samples, int numSamples)
{
    if (!beginBlock())
        return false;

    // Runs in stretches between update steps so that the section loops see constant coefficients.
    const bool settled = isSettled();
    int done = 0;
    while (done < numSamples)
    {
        // An unsettled filter ends each stretch at the next update point, so that advance can run
        // the step there. The coefficients therefore change only at stretch borders.
        const int count = settled ? numSamples : std::min(samplesUntilUpdate(), numSamples - done);
        switch (layout)
        {
        case kLayoutBiquad:
            processBiquad(samples + done, count);
            break;
        case kLayoutBiquadFirstOrder:
            processBiquadFirstOrder(samples + done, count);
            break;
        default:
            processTwoBiquadsMixed(samples + done, count);
            break;
        }
        done += count;
        if (settled)
            skipUpdates(count);
        else
            advance(count);
    }
    clearUnusableHistory();
    return false;
}

// Gate for process: false when bypassed or when the layout is unknown. The low shelf's update
// period is set again at every block, so that layout always updates on its own period.
bool CFilter::beginBlock()
{
    if (bypassed)
        return false;
    if (layout == kLayoutTwoBiquadsMixed)
        updatePeriod = kLowShelfUpdatePeriod;
    return layout >= kLayoutBiquad && layout <= kLayoutTwoBiquadsMixed;
}

// Moves the update counter past a stretch. A stretch that reached the update point runs one update
// step and restarts the count from 0; process never passes a count beyond that point.
void CFilter::advance(int count)
{
    if (count == samplesUntilUpdate())
    {
        updateStep();
        updateCounter = 0;
    }
    else
    {
        updateCounter += count;
    }
}

// True when an update step would change nothing: resting (no pending reinterpolation or glide) and
// every target equal to its current value. The AAX build keeps no Q target, because setQ applies Q
// at once there.
bool CFilter::isSettled() const
{
#if !TOLVAN_FILTER_AAX
    const bool qSettled = qTarget.load(relaxed) == q;
#else
    const bool qSettled = true;
#endif
    return resting && gainTarget.load(relaxed) == gain && frequencyTarget.load(relaxed) == frequency &&
           qSettled;
}

// Keeps the update schedule while steps are skipped. Past the next update point, the remainder
// counts from that point modulo the period plus one. With the point 5 samples away, a period of 31
// and 100 samples, the counter becomes 95 % 32 = 31.
void CFilter::skipUpdates(int count)
{
    const int first = samplesUntilUpdate();
    if (count < first)
        updateCounter += count;
    else
        updateCounter = (count - first) % (updatePeriod + 1);
}

void CFilter::processBiquad(double* samples, int numSamples)
{
    const double b0 = b[0], b1 = b[1], b2 = b[2], a1 = a[1], a2 = a[2];
    double x1 = inputHistory[1], x2 = inputHistory[2];
    double y1 = outputHistory[0], y2 = outputHistory[1];
    double x = inputHistory[0];
    for (int i = 0; i < numSamples; ++i)
    {
        x = samples[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        samples[i] = y;
    }
    inputHistory[0] = x;
    inputHistory[1] = x1;
    inputHistory[2] = x2;
    outputHistory[0] = y1;
    outputHistory[1] = y2;
}

// A biquad whose output w feeds a first-order section: u = b3 w + b4 w1 - a4 u1. inputHistory
// slots 3 and 4 hold w and its previous value, and outputHistory[2] holds the last u.
void CFilter::processBiquadFirstOrder(double* samples, int numSamples)
{
    const double b0 = b[0], b1 = b[1], b2 = b[2], a1 = a[1], a2 = a[2];
    const double b3 = b[3], b4 = b[4], a4 = a[4];
    double x1 = inputHistory[1], x2 = inputHistory[2], w1 = inputHistory[4];
    double y1 = outputHistory[0], y2 = outputHistory[1], u1 = outputHistory[2];
    double x = inputHistory[0], w = inputHistory[3];
    for (int i = 0; i < numSamples; ++i)
    {
        x = samples[i];
        w = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = w;
        const double u = b3 * w + b4 * w1 - a4 * u1;
        w1 = w;
        u1 = u;
        samples[i] = u;
    }
    inputHistory[0] = x;
    inputHistory[1] = x1;
    inputHistory[2] = x2;
    inputHistory[3] = w;
    inputHistory[4] = w1;
    outputHistory[0] = y1;
    outputHistory[1] = y2;
    outputHistory[2] = u1;
}

// Two biquads in a row, whose result u is mixed with the dry input as x + k u, where k is mixGain,
// set to 10^(gain / 20) - 1 at interpolation. Where the sections pass the input unchanged the
// output is 10^(gain / 20) x, about 1.995 x at 6 dB; where they block it, the output is x.
void CFilter::processTwoBiquadsMixed(double* samples, int numSamples)
{
    const double b0 = b[0], b1 = b[1], b2 = b[2], a1 = a[1], a2 = a[2];
    const double b3 = b[3], b4 = b[4], b5 = b[5], a4 = a[4], a5 = a[5];
    const double k = mixGain;
    double x1 = inputHistory[1], x2 = inputHistory[2], w1 = inputHistory[4], w2 = inputHistory[5];
    double y1 = outputHistory[0], y2 = outputHistory[1], u1 = outputHistory[2], u2 = outputHistory[3];
    double x = inputHistory[0], w = inputHistory[3];
    for (int i = 0; i < numSamples; ++i)
    {
        x = samples[i];
        w = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = w;
        const double u = b3 * w + b4 * w1 + b5 * w2 - a4 * u1 - a5 * u2;
        w2 = w1;
        w1 = w;
        u2 = u1;
        u1 = u;
        samples[i] = x + k * u;
    }
    inputHistory[0] = x;
    inputHistory[1] = x1;
    inputHistory[2] = x2;
    inputHistory[3] = w;
    inputHistory[4] = w1;
    inputHistory[5] = w2;
    outputHistory[0] = y1;
    outputHistory[1] = y2;
    outputHistory[2] = u1;
    outputHistory[3] = u2;
}

// Once per block: a NaN or inf that reached the history would otherwise recirculate for good, and
// decaying silence would otherwise end up in denormals. Two values at a time: this runs for every
// filter at every block.
void CFilter::clearUnusableHistory()
{
    static_assert(kHistorySize % 2 == 0, "whole pairs");
    // The sign bit alone: clearing it from a value gives its magnitude.
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d largest = _mm_set1_pd(std::numeric_limits<double>::max());
    const __m128d floor = _mm_set1_pd(kHistoryFloor);
    // All ones until some history value fails the finiteness test; it is checked once, after every
    // pair has been seen.
    __m128d finite = _mm_castsi128_pd(_mm_set1_epi32(-1));
    for (double* history : {inputHistory, outputHistory})
        for (int i = 0; i < kHistorySize; i += 2)
        {
            const __m128d value = _mm_loadu_pd(history + i);
            const __m128d magnitude = _mm_andnot_pd(sign, value);
            finite = _mm_and_pd(finite, _mm_cmple_pd(magnitude, largest)); // false for NaN and inf
            // Magnitudes under the floor become 0, while the other value of the pair keeps its
            // bits.
            _mm_storeu_pd(history + i, _mm_andnot_pd(_mm_cmplt_pd(magnitude, floor), value));
        }
    // A failure in either lane, at any pair, clears both histories entirely, not only the
    // offending slot.
    if (_mm_movemask_pd(finite) != 3)
    {
        std::fill(std::begin(inputHistory), std::end(inputHistory), 0.0);
        std::fill(std::begin(outputHistory), std::end(outputHistory), 0.0);
    }
}

// A changed rate makes updateCoefficients reselect the tables before it interpolates.
void CFilter::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;
    updateCoefficients();
}

// Non-finite values are dropped and leave the target as it was. The AAX build moves the current
// gain one ramp step towards the value and reinterpolates here, on the caller's thread. The other
// build only stores the target, which update steps approach during process.
void CFilter::setGain(double dB)
{
    if (!std::isfinite(dB))
        return;
#if TOLVAN_FILTER_AAX
    if (dB != gain)
    {
        gainTarget.store(dB, relaxed);
        gain = rampToward(gain, dB);
        updateCoefficients();
    }
#else
    gainTarget.store(dB, relaxed);
#endif
}

void CFilter::setFrequency(double hz)
{
    if (!std::isfinite(hz))
        return;
#if TOLVAN_FILTER_AAX
    if (hz != frequency)
    {
        frequencyTarget.store(hz, relaxed);
        frequency = rampToward(frequency, hz);
        updateCoefficients();
    }
#else
    frequencyTarget.store(hz, relaxed);
#endif
}

// Unlike gain and frequency, the AAX build takes Q in one step, without a ramp.
void CFilter::setQ(double newQ)
{
    if (!std::isfinite(newQ))
        return;
#if TOLVAN_FILTER_AAX
    if (newQ != q)
    {
        q = newQ;
        updateCoefficients();
    }
#else
    qTarget.store(newQ, relaxed);
#endif
}

void CFilter::setBypassed(bool shouldBypass)
{
    bypassed = shouldBypass;
}

double CFilter::getGain() const
{
    return gain;
}

double CFilter::getFrequency() const
{
    return frequency;
}

double CFilter::getQ() const
{
    return q;
}

bool CFilter::isBypassed() const
{
    return bypassed;
}

std::int16_t CFilter::getType() const
{
    return layout;
}

// Sets the current values directly and reinterpolates, without touching the atomic targets. force
// reinterpolates even when no value differs.
void CFilter::setParameters(double newGain, double newFrequency, double newQ, bool force)
{
    if (parametersDiffer(newGain, newFrequency, newQ) || force)
    {
        gain = newGain;
        frequency = newFrequency;
        q = newQ;
        updateCoefficients();
    }
}

// Jumps straight to the targets. Controls, coefficient targets and live coefficients all take
// their final values with no glide, and the history and update counter restart from 0. The mixed
// layout has one more live value, its mix gain.
void CFilter::settle()
{
    gain = gainTarget.load(relaxed);
    frequency = frequencyTarget.load(relaxed);
#if !TOLVAN_FILTER_AAX
    q = qTarget.load(relaxed);
#endif
    updateCoefficients();

    const int count = layout == kLayoutTwoBiquadsMixed ? coefficientCount + 1 : coefficientCount;
    for (int i = 0; i < count; ++i)
        if (livePointers[i] != nullptr)
            *livePointers[i] = targets[i];
    std::fill(std::begin(inputHistory), std::end(inputHistory), 0.0);
    std::fill(std::begin(outputHistory), std::end(outputHistory), 0.0);
    updateCounter = 0;
}

// True when a value differs on an axis the band has; differences on absent axes do not count.
bool CFilter::parametersDiffer(double otherGain, double otherFrequency, double otherQ) const
{
    // A band without a gain axis that is given only a new gain reports no difference, so
    // setParameters leaves it unchanged unless forced.
    return (gainAxis && otherGain != gain) || (frequencyAxis && otherFrequency != frequency) ||
           (qAxis && otherQ != q);
}

void CFilter::updateCoefficients()
{
    // Marks the filter as moving, so that process keeps running update steps, and their glides,
    // until one of them changes nothing.
    resting = false;
    // The tables depend on the rate alone, the wiring on the layout alone: both are done again only
    // when that changed.
    if (!(sampleRate == tablesRate))
    {
        // The negated equality above treats a NaN on either side as a change.
        selectTables();
        tablesRate = sampleRate;
    }
    if (wiredLayout != layout)
    {
        assignCoefficientPointers();
        wiredLayout = layout;
    }
    interpolateCoefficients();
}

void CFilter::updateStep()
{
    updateStepTowards(readTargets());
}

// One update step: ramp the controls, reinterpolate if any control moved, then glide the live
// coefficients. The filter rests only when neither the ramp nor the glide changed anything.
void CFilter::updateStepTowards(const ControlTargets& goals)
{
    const bool changed = rampControls(goals);
    if (changed)
        updateCoefficients();
    const bool moved = glide();
    resting = !(changed || moved);
}

bool CFilter::rampControls(const ControlTargets& goals)
{
    // The band types replace none of the internal steps but the table selection, so the ramps (and
    // the segment searches of the interpolation) are taken directly rather than through the table.
    bool changed = false;
    if (!(goals.gain == gain))
    {
        gain = rampedToward(gain, goals.gain);
        changed = true;
    }
    if (!(goals.frequency == frequency))
    {
        frequency = rampedToward(frequency, goals.frequency);
        changed = true;
    }
    // Q takes the goal in one step, with no ramp.
    if (!(goals.q == q))
    {
        q = goals.q;
        changed = true;
    }
    return changed;
}

bool CFilter::glide()
{
    double e = smoothing;
    int count = coefficientCount;
    if (layout == kLayoutTwoBiquadsMixed)
    {
        e = smoothing / kLowShelfSmoothingDivisor;
        count = coefficientCount + 1;
    }
    const double keep = 1.0 - e;
    bool moved = false;
    for (int i = 0; i < count; ++i)
    {
        double* const live = livePointers[i];
        if (live == nullptr)
            continue;
        const double old = *live;
        // One-pole smoothing. Were e 0.25, a coefficient at 0 with target 1 would go to 0.25, then
        // 0.4375, then about 0.578, approaching 1 geometrically.
        const double glided = e * targets[i] + keep * old;
        // An exact comparison: a coefficient counts as moving until rounding leaves it unchanged.
        moved |= !(glided == old);
        *live = glided;
    }
    return moved;
}

// Runs the update steps one at a time, copying the live coefficients into row n after each step.
void CFilter::updateStepsOneByOne(const ControlTargets& goals, int count,
                                  double (*working)[lowShelfSteps::kRowLength])
{
    for (int n = 0; n < count; ++n)
    {
        updateStepTowards(goals);
        copyWorkingCoefficients(working[n]);
    }
}

// Prepares count low-shelf update steps for a caller to compute as one batch. Returns false,
// filling nothing, unless the layout is the mixed one, its rows exist, the tables and wiring are
// current, and count lies in 1..kMaxSteps. The ramps run here, so the filter's gain and frequency
// already stand at the batch's end on return.
bool CFilter::beginUpdateSteps(const ControlTargets& goals, int count, lowShelfSteps::Batch& batch)
{
    using namespace lowShelfSteps;
    static_assert(kTableCoefficients == kMaxTableCoefficients, "a row holds the low shelf's coefficients");
    if (layout != kLayoutTwoBiquadsMixed || sectionRows == nullptr ||
        coefficientCount != kTableCoefficients || !(sampleRate == tablesRate) || wiredLayout != layout ||
        count < 1 || count > kMaxSteps)
        return false;

    // The ramps, as updateStepTowards takes them. Once a step moves no control value, the later ones
    // (towards the same goals) move none either: the steps that reinterpolate come first.
    int ramped = 0;
    for (; ramped < count; ++ramped)
    {
        if (!rampControls(goals))
            break;
        batch.gains[ramped] = gain;
        batch.frequencies[ramped] = frequency;
    }
    // Steps after the ramped ones hold the final values up to kMaxSteps, so every slot of the
    // batch is filled.
    for (int n = ramped; n < kMaxSteps; ++n)
    {
        batch.gains[n] = gain;
        batch.frequencies[n] = frequency;
    }

    batch.rows = sectionRows;
    batch.gainSteps = gainSteps.get();
    batch.gainInverseWidths = gainInverseWidths.get();
    batch.frequencySteps = frequencySteps.get();
    batch.frequencyInverseWidths = frequencyInverseWidths.get();
    batch.numGainSteps = numGainSteps;
    batch.numFrequencySteps = numFrequencySteps;
    batch.cutOffset = kLowShelfCutOffset;
    batch.numSteps = count;
    batch.numRamped = ramped;
    batch.smoothing = smoothing / kLowShelfSmoothingDivisor;
    batch.keep = 1.0 - batch.smoothing;
    // Targets move from the filter's order into the row's slot order. The slot before the second
    // section gets target 1, and the mix gain gets its own slot.
    for (int c = 0; c < kTableCoefficients; ++c)
        batch.targets[rowSlotOf(c)] = targets[c];
    batch.targets[kSecondSection - 1] = 1.0;
    batch.targets[kMixGain] = targets[kTableCoefficients];
    // The batch starts from the live coefficients, as a glide would.
    copyWorkingCoefficients(batch.working);
    return true;
}

void CFilter::finishUpdateSteps(const lowShelfSteps::Batch& batch)
{
    using namespace lowShelfSteps;
    // The batch can only have reinterpolated the targets when some step ramped; otherwise the
    // filter's own targets stay.
    if (batch.numRamped > 0)
    {
        for (int c = 0; c < kTableCoefficients; ++c)
            targets[c] = batch.targets[rowSlotOf(c)];
        targets[kTableCoefficients] = batch.targets[kMixGain];
    }
    const double* working = batch.working;
    b[0] = working[0];
    b[1] = working[1];
    b[2] = working[2];
    a[1] = working[3];
    a[2] = working[4];
    b[3] = working[kSecondSection];
    b[4] = working[kSecondSection + 1];
    b[5] = working[kSecondSection + 2];
    a[4] = working[kSecondSection + 3];
    a[5] = working[kSecondSection + 4];
    mixGain = working[kMixGain];
    // A batch whose every step ramped may still have more to ramp, so the filter rests only when
    // ramping ended inside the batch and the last step left the coefficients still.
    resting = !(batch.numRamped == batch.numSteps || batch.lastStepMoved);
}

namespace
{
// Bit for bit, so that only values that give the same results count as equal (not 0 and -0, and
// NaN as itself). Two words at a time without a library call: this runs for every band at every block
// under automation.
template <typename T> bool sameBits(const T* a, const T* b, std::size_t count)
{
    static_assert(sizeof(T) == sizeof(std::uint64_t), "compared as 64-bit words");
    __m128i differing = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 2 <= count; i += 2)
        differing =
            _mm_or_si128(differing, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
    std::uint64_t rest = 0;
    if (i < count)
    {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, sizeof(x));
        std::memcpy(&y, b + i, sizeof(y));
        rest = x ^ y;
    }
    // Equal only when the OR of all the XORs is zero in every byte and the odd leftover word
    // matches.
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differing, _mm_setzero_si128())) == 0xffff && rest == 0;
}

template <typename T, std::size_t n> bool sameBits(const T (&a)[n], const T (&b)[n])
{
    return sameBits(a, b, n);
}

bool sameBits(double a, double b)
{
    return sameBits(&a, &b, 1);
}
} // namespace

// True when the other filter has the same dynamic type and holds, bit for bit, the same rate,
// controls, coefficients, targets and table pointers, so it would compute the same step from the
// same goals. Histories are not compared.
bool CFilter::standsLike(const CFilter& other) const
{
    return typeid(*this) == typeid(other) && layout == other.layout &&
           coefficientCount == other.coefficientCount && sameBits(sampleRate, other.sampleRate) &&
           sameBits(gain, other.gain) && sameBits(frequency, other.frequency) && sameBits(q, other.q) &&
           sameBits(mixGain, other.mixGain) && sameBits(targets, other.targets) && sameBits(b, other.b) &&
           sameBits(a, other.a) && sameBits(rateTables, other.rateTables);
}

// Whether a step towards twinGoals would give the twin the same results that this filter gets
// towards goals. standingAlike lets a caller that already knows the two stand alike skip that
// comparison.
bool CFilter::computesLike(const CFilter& twin, const ControlTargets& goals, const ControlTargets& twinGoals,
                           bool standingAlike) const
{
    return sameBits(goals.gain, twinGoals.gain) && sameBits(goals.frequency, twinGoals.frequency) &&
           sameBits(goals.q, twinGoals.q) && (standingAlike || twin.standsLike(*this));
}

// Gives the twin this filter's state after an update step, instead of computing the step twice.
// Each filter keeps its own history. Rate and tables are not copied: standsLike already requires
// them to be equal.
void CFilter::copyStepResultsTo(CFilter& twin) const
{
    twin.gain = gain;
    twin.frequency = frequency;
    twin.q = q;
    twin.mixGain = mixGain;
    // Element by element: a few doubles, copied in place rather than through a library call.
    for (int i = 0; i < kMaxTargets; ++i)
        twin.targets[i] = targets[i];
    for (int i = 0; i < 6; ++i)
    {
        twin.b[i] = b[i];
        twin.a[i] = a[i];
    }
    twin.resting = resting;
}

const double* CFilter::getGainSteps() const
{
    return gainSteps.get();
}

const double* CFilter::getFrequencySteps() const
{
    return frequencySteps.get();
}

const double* CFilter::getQSteps() const
{
    return qSteps.get();
}

int CFilter::getNumGainSteps() const
{
    return numGainSteps;
}

int CFilter::getNumFrequencySteps() const
{
    return numFrequencySteps;
}

int CFilter::getNumQSteps() const
{
    return numQSteps;
}

double CFilter::getMinGain() const
{
    // Gain steps are magnitudes, because cuts look up |gain|, so the lowest gain is the largest
    // step negated. Both limits are 0 before any steps are set.
    return gainSteps ? -gainSteps[numGainSteps - 1] : 0.0;
}

double CFilter::getMaxGain() const
{
    return gainSteps ? gainSteps[numGainSteps - 1] : 0.0;
}

double CFilter::getMinFrequency() const
{
    return frequencySteps ? frequencySteps[0] : 0.0;
}

double CFilter::getMaxFrequency() const
{
    return frequencySteps ? frequencySteps[numFrequencySteps - 1] : 0.0;
}

double CFilter::getMinQ() const
{
    return qSteps ? qSteps[0] : 0.0;
}

double CFilter::getMaxQ() const
{
    return qSteps ? qSteps[numQSteps - 1] : 0.0;
}

bool CFilter::hasGain() const
{
    return gainAxis;
}

bool CFilter::hasFrequency() const
{
    return frequencyAxis;
}

bool CFilter::hasQ() const
{
    return qAxis;
}

// numerator receives the entries of b and then the mix gain at index 6; denominator receives the
// entries of a.
void CFilter::getCoefficients(double* numerator, double* denominator) const
{
    std::copy(std::begin(b), std::end(b), numerator);
    numerator[6] = mixGain;
    std::copy(std::begin(a), std::end(a), denominator);
}

// Picks no tables at this level; rateTables keep whatever they hold.
void CFilter::selectTables() {}

// Points each live slot at the member it glides, in the order of targets: b0 b1 b2 a1 a2 for the
// first section, then the second section's coefficients, then the mix gain for the mixed layout.
// a[0] and a[3] are fixed at 1, as the section loops assume.
void CFilter::assignCoefficientPointers()
{
    std::fill(std::begin(livePointers), std::end(livePointers), nullptr);
    // An unknown layout leaves every pointer null, and glide and settle then skip all of them.
    if (layout < kLayoutBiquad || layout > kLayoutTwoBiquadsMixed)
        return;
    livePointers[0] = &b[0];
    livePointers[1] = &b[1];
    livePointers[2] = &b[2];
    livePointers[3] = &a[1];
    livePointers[4] = &a[2];
    a[0] = 1.0;
    if (layout == kLayoutBiquadFirstOrder)
    {
        livePointers[5] = &b[3];
        livePointers[6] = &b[4];
        livePointers[7] = &a[4];
        a[3] = 1.0;
    }
    else if (layout == kLayoutTwoBiquadsMixed)
    {
        livePointers[5] = &b[3];
        livePointers[6] = &b[4];
        livePointers[7] = &b[5];
        livePointers[8] = &a[4];
        livePointers[9] = &a[5];
        livePointers[10] = &mixGain;
        a[3] = 1.0;
    }
}

// Turns the current controls into coefficient targets by linear interpolation between table
// positions, on each axis the band has. Each table runs frequency fastest, then gain, then Q:
// position (f, g, q) is f + nF (g + nG q). With 10 frequency and 5 gain steps, (3, 2, 1) is 3 + 10
// x 7 = 73.
void CFilter::interpolateCoefficients()
{
    if (coefficientCount <= 0 || coefficientCount > kMaxTableCoefficients)
        return;

    int iF = 0, iG = 0, iQ = 0;
    double fF = 0.0, fG = 0.0, fQ = 0.0;
    bool cut = false;
    if (qAxis)
        locateOnSteps(q, qSteps.get(), qInverseWidths.get(), numQSteps, fQ, iQ);
    if (frequencyAxis)
        locateOnSteps(frequency, frequencySteps.get(), frequencyInverseWidths.get(), numFrequencySteps, fF,
                      iF);
    if (gainAxis)
    {
        // Gain is looked up by its magnitude; the sign only decides how the cut is built below.
        cut = gain < 0.0;
        locateOnSteps(std::fabs(gain), gainSteps.get(), gainInverseWidths.get(), numGainSteps, fG, iG);
    }
    // The low shelf's cut values lie kLowShelfCutOffset positions further along the frequency
    // index.
    if (layout == kLayoutTwoBiquadsMixed && cut)
        iF += kLowShelfCutOffset;

    // If any table is missing, the targets keep their last values.
    for (int c = 0; c < coefficientCount; ++c)
        if (rateTables[c] == nullptr)
            return;

    // Where the corners sit in every table, and the weights, worked out once for all coefficients.
    const int nF = numFrequencySteps;
    const int nG = numGainSteps;
    const auto index = [nF, nG](int f, int g, int qi) { return f + nF * (g + nG * qi); };
    const double keepQ = 1.0 - fQ, keepG = 1.0 - fG, keepF = 1.0 - fF;

    // The results go straight into the targets: nothing reads them before the next glide. Those past
    // the layout's count stay as they are, never read.
    double* const result = targets;
    // positionRows holds every coefficient of a position side by side, length values per position,
    // so the next frequency position starts one row further on. An even length lets the
    // coefficients go two at a time.
    if (positionRows != nullptr && positionRowLength % 2 == 0 && positionRowLength >= coefficientCount &&
        positionRowLength <= kMaxTableCoefficients)
    {
        // Two coefficients at a time, each with the arithmetic of the tables' loops below.
        const int length = positionRowLength;
        const auto row = [this, &index, length](int f, int g, int qi)
        { return positionRows + index(f, g, qi) * length; };
        const auto mix = [](__m128d keep, const double* a, __m128d fraction, const double* b)
        { return _mm_add_pd(_mm_mul_pd(keep, _mm_loadu_pd(a)), _mm_mul_pd(fraction, _mm_loadu_pd(b))); };
        const auto blend = [](__m128d keep, __m128d a, __m128d fraction, __m128d b)
        { return _mm_add_pd(_mm_mul_pd(keep, a), _mm_mul_pd(fraction, b)); };
        const __m128d kQ = _mm_set1_pd(keepQ), wQ = _mm_set1_pd(fQ), kG = _mm_set1_pd(keepG);
        const __m128d wG = _mm_set1_pd(fG), kF = _mm_set1_pd(keepF), wF = _mm_set1_pd(fF);
        if (qAxis)
        {
            const double* at[2][2][2]; // [frequency side][gain side][q side]
            for (int side = 0; side < 2; ++side)
                for (int g = 0; g < 2; ++g)
                    for (int qi = 0; qi < 2; ++qi)
                        at[side][g][qi] = row(iF + side, iG + g, iQ + qi);
            for (int c = 0; c < length; c += 2)
            {
                __m128d level[2];
                for (int side = 0; side < 2; ++side)
                {
                    const __m128d low = mix(kQ, at[side][0][0] + c, wQ, at[side][0][1] + c);
                    const __m128d high = mix(kQ, at[side][1][0] + c, wQ, at[side][1][1] + c);
                    level[side] = blend(kG, low, wG, high);
                }
                _mm_storeu_pd(result + c, blend(kF, level[0], wF, level[1]));
            }
        }
        else if (gainAxis)
        {
            // Without a Q axis the Q index is 0, and the next frequency position starts length
            // values on.
            const double* low = row(iF, iG, 0);
            const double* high = row(iF, iG + 1, 0);
            for (int c = 0; c < length; c += 2)
            {
                const __m128d level0 = mix(kG, low + c, wG, high + c);
                const __m128d level1 = mix(kG, low + length + c, wG, high + length + c);
                _mm_storeu_pd(result + c, blend(kF, level0, wF, level1));
            }
        }
        else if (frequencyAxis)
        {
            const double* low = row(iF, 0, 0);
            for (int c = 0; c < length; c += 2)
                _mm_storeu_pd(result + c, mix(kF, low + c, wF, low + length + c));
        }
    }
    else if (qAxis)
    {
        int corners[2][2][2]; // [frequency side][gain side][q side]
        for (int side = 0; side < 2; ++side)
            for (int g = 0; g < 2; ++g)
                for (int qi = 0; qi < 2; ++qi)
                    corners[side][g][qi] = index(iF + side, iG + g, iQ + qi);
        for (int c = 0; c < coefficientCount; ++c)
        {
            const double* table = rateTables[c];
            double level[2];
            for (int side = 0; side < 2; ++side)
            {
                const auto& at = corners[side];
                const double low = keepQ * table[at[0][0]] + fQ * table[at[0][1]];
                const double high = keepQ * table[at[1][0]] + fQ * table[at[1][1]];
                level[side] = keepG * low + fG * high;
            }
            result[c] = keepF * level[0] + fF * level[1];
        }
    }
    else if (gainAxis)
    {
        const int low0 = iF + nF * iG, high0 = iF + nF * (iG + 1);
        for (int c = 0; c < coefficientCount; ++c)
        {
            const double* table = rateTables[c];
            const double level0 = keepG * table[low0] + fG * table[high0];
            const double level1 = keepG * table[low0 + 1] + fG * table[high0 + 1];
            result[c] = keepF * level0 + fF * level1;
        }
    }
    else if (frequencyAxis)
    {
        for (int c = 0; c < coefficientCount; ++c)
            result[c] = keepF * rateTables[c][iF] + fF * rateTables[c][iF + 1];
    }

    if (layout == kLayoutTwoBiquadsMixed)
    {
        // At -6 dB this is about -0.499, so the mix x + k u lowers the signal where the sections
        // pass it.
        result[coefficientCount] = powerOfTen(gain * 0.05) - 1.0; // 10^(gain / 20) - 1
    }
    else if (layout == kLayoutBiquad && cut)
    {
        // The cut of g dB is the exact inverse of the boost of |g| dB.
        const double r = 1.0 / result[0];
        // Numerator and denominator swap, scaled by 1 / b0 so that the new leading denominator is
        // 1. Boost b = {2, 0.5, 0.1}, a1 = 0.3, a2 = 0.05 becomes b = {0.5, 0.15, 0.025}, a1 =
        // 0.25, a2 = 0.05.
        const double b1 = result[1], b2 = result[2], a1 = result[3], a2 = result[4];
        result[0] = r;
        result[1] = a1 * r;
        result[2] = a2 * r;
        result[3] = b1 * r;
        result[4] = b2 * r;
    }
}

// Steps must ascend. Each setter replaces an axis's steps and inverse widths together.
void CFilter::setGainSteps(const double* steps, int count)
{
    storeSteps(steps, count, gainSteps, gainInverseWidths, numGainSteps);
}

void CFilter::setFrequencySteps(const double* steps, int count)
{
    storeSteps(steps, count, frequencySteps, frequencyInverseWidths, numFrequencySteps);
}

void CFilter::setQSteps(const double* steps, int count)
{
    storeSteps(steps, count, qSteps, qInverseWidths, numQSteps);
}

// Swaps numerator and denominator in both sections, each value scaled by 1 / b[0], so each
// section's response becomes its reciprocal. With a[0] at 1, the new a[0] is 1 and the new b[0] is
// 1 / b[0].
void CFilter::invertCoefficients()
{
    const double r = 1.0 / b[0];
    const double b1 = b[1], b2 = b[2], b3 = b[3], b4 = b[4];
    const double a1 = a[1], a2 = a[2], a3 = a[3], a4 = a[4];
    const double b0 = b[0];
    b[0] = a[0] * r;
    a[0] = b0 * r;
    b[1] = a1 * r;
    b[2] = a2 * r;
    a[1] = b1 * r;
    a[2] = b2 * r;
    b[3] = a3 * r;
    b[4] = a4 * r;
    a[3] = b3 * r;
    a[4] = b4 * r;
}

void CFilter::clampValue(double low, double* value, double high) const
{
    if (low > *value)
        *value = low;
    if (*value > high)
        *value = high;
}

// Divides by the segment width instead of using stored inverse widths, so it works on any
// ascending steps.
void CFilter::findSegment(double value, const double* steps, int count, double* fraction, int* index) const
{
    locateOnSteps(value, steps, nullptr, count, *fraction, *index);
}

double CFilter::rampToward(double current, double target) const
{
    return rampedToward(current, target);
}

} // namespace tolvan
