#include "CComp.h"

#include "VectorMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace corvane
{

namespace
{

constexpr auto kRelaxed = std::memory_order_relaxed;

constexpr double kSlewDbPerSecond = 180.0;
constexpr double kGainSnapDb = 0.1;
constexpr double kBlendPerSecond = 5.0; // the whole blend range in 0.2 s
constexpr double kBlendSnap = 0.001;

// Slews of an engine that was never given a usable sample rate still have to be finite.
constexpr double kFallbackSampleRate = 44100.0;

constexpr double kLevelFloor = 1e-4; // -80 dB, reads -1/3 on the level meter
constexpr double kLevelFallPerTick = 0.075;

// Scaled detector levels up to this one give a positive curve value, that is no reduction, so the
// logarithm can be skipped there without changing any result (the curve crosses 0 at 1.17582e-3).
constexpr double kNoReductionLevel = 1.1758e-3;

// An equal value changes nothing; NaN on either side counts as a change.
bool differs(double a, double b)
{
    return !(a == b);
}

double controlValue(double level, double thresholdScale, double ratioLevelScale)
{
    const double v = std::fabs(level) * thresholdScale * ratioLevelScale;
    if (v <= kNoReductionLevel)
        return 0.0;
    const double c = -2.38714128109653 -
                     0.640469614319393 * std::log(5.26701272074567 * v + 0.0178615460309078) -
                     0.138627144172033 * v;
    // Written so that a NaN level asks for no reduction instead of entering the smoothing states.
    return c < 0.0 ? c : 0.0;
}

// Exponent of the gain element (one unit = a factor of 2), never above 0; NaN gives 0.
double gainExponent(double control, double slope)
{
    const double t = control * slope * 1.77 + 0.06;
    return t < 0.0 ? t : 0.0;
}

// Index of the segment whose upper breakpoint is the first one in 1 ... last that is >= value.
int segmentOf(double value, int last)
{
    for (int i = 1; i <= last; ++i)
        if (value <= CComp::kRatioBreakpoints[i])
            return i;
    return last + 1;
}

CComp::Coefficients computeCoefficients(double sampleRate, double thresholdDb, double ratio,
                                        double attackPosition, double releaseSeconds)
{
    const double* breakpoints = CComp::kRatioBreakpoints;
    CComp::Coefficients c;

    const int i = segmentOf(ratio, CComp::kNumRatioBreakpoints - 2);
    const double f = (ratio - breakpoints[i - 1]) / (breakpoints[i] - breakpoints[i - 1]);

    // The attack time constant is computed in single precision.
    const float position = static_cast<float>(attackPosition);
    const float shaped = position < 0.5f    ? 0.2f * position
                         : position < 0.75f ? 1.6f * position - 0.7f
                                            : 2.0f * position - 1.0f;
    const float attackResistance = shaped * 470000.0f;
    const float ratioResistance = static_cast<float>(i + f) * 1000.0f;
    const float tau = (ratioResistance * 1505.0f / (ratioResistance + 1505.0f) + attackResistance) * 1.5e-7f;
    const float feedback = std::exp(-(1.0f / tau) / static_cast<float>(sampleRate));
    c.attackCoefficient = 1.0 - static_cast<double>(feedback);
    c.attackFeedback = -static_cast<double>(feedback);

    c.slope = (1.0 - f) * CComp::kSlopes[i - 1] + f * CComp::kSlopes[i];

    const double limitedRatio = std::min(ratio, 10.0);
    const int k = segmentOf(limitedRatio, CComp::kNumRatioBreakpoints - 3);
    const double g = (limitedRatio - breakpoints[k - 1]) / (breakpoints[k] - breakpoints[k - 1]);
    const double levelOffsetDb = (1.0 - g) * CComp::kLevelOffsetsDb[k - 1] + g * CComp::kLevelOffsetsDb[k];
    c.ratioLevelScale = std::pow(10.0, -levelOffsetDb / 20.0);
    c.thresholdScale = std::pow(10.0, -(thresholdDb + 50.0) / 20.0);

    c.releasePole =
        std::exp(-1.0 / (((releaseSeconds - 0.1) / 3.9 * 470000.0 + 22000.0) * 4.7e-6 * sampleRate));
    c.fastReleasePole = std::exp(-1.0 / (0.03 * sampleRate));
    c.autoReleaseCoefficient = 1.0 - std::exp(-1.0 / (0.74 * sampleRate));
    return c;
}

double slewed(double current, double target, double step, double snap)
{
    if (std::fabs(current - target) < snap)
        return target;
    if (target > current)
        return current + step;
    if (target < current)
        return current - step;
    return current;
}

// The smoothing states decay towards 0 and would end up stuck on a subnormal value; a non-finite
// input sample can leave them infinite or NaN. Either way they restart from 0 (no reduction).
double usableState(double state)
{
    const double magnitude = std::fabs(state);
    return magnitude >= DBL_MIN && magnitude <= DBL_MAX ? state : 0.0;
}

// fmax of the magnitudes: a NaN channel leaves the other one in charge.
double detectorLevel(double left, double right)
{
    const double l = std::fabs(left);
    const double r = std::fabs(right);
    return r > l || l != l ? r : l;
}

void meterPair(double left, double right, double& peakSinceTick)
{
    // Magnitudes, so that negative excursions count; a NaN sample never wins a comparison.
    double peak = std::fabs(left);
    if (std::fabs(right) > peak)
        peak = std::fabs(right);
    if (peak > peakSinceTick)
        peakSinceTick = peak;
}

bool processorHasAvx2Fma()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

const bool hasAvx2Fma = processorHasAvx2Fma();
std::atomic<const vectormath::Functions*> selectedMath{hasAvx2Fma ? &vectormath::avx2Fma : &vectormath::sse2};

const vectormath::Functions& math()
{
    return *selectedMath.load(kRelaxed);
}

// The one conversion every gain of the audio path goes through, so that a gain never depends on
// whether it was reached while slewing or settled.
double gainOfDecibels(double decibels)
{
    math().decibelsToGains(&decibels, 1);
    return decibels;
}

} // namespace

const char* CComp::instructionSetName()
{
    return selectedMath.load(kRelaxed) == &vectormath::avx2Fma ? "AVX2+FMA" : "SSE2";
}

bool CComp::useInstructionSet(bool avx2Fma)
{
    if (avx2Fma && !hasAvx2Fma)
        return false;
    selectedMath.store(avx2Fma ? &vectormath::avx2Fma : &vectormath::sse2, kRelaxed);
    return true;
}

CComp::CComp(Deliverable deliverable)
    : m_meterTickSamples(deliverable == Deliverable::aax ? kAaxMeterTickSamples : kVst3MeterTickSamples),
      m_gainReductionMeter(deliverable == Deliverable::aax ? 1.0 : 0.0)
{
    recomputeCoefficients();
}

void CComp::process(double* const* channels, const double* key, int numSamples)
{
    m_processed.store(true, kRelaxed);
    if (m_bypass.load(kRelaxed))
        return;
    pickUpSettings();
    if (numSamples <= 0)
        return;

    double* left = channels[0];
    double* right = channels[1];
    const bool autoRelease = m_autoRelease.load(kRelaxed);
    for (int done = 0; done < numSamples;)
    {
        const int run = std::min(numSamples - done, m_meterTickSamples - m_tickCounter);
        const double* runKey = key != nullptr ? key + done : nullptr;
        if (autoRelease)
            processRun<true>(left + done, right + done, runKey, run);
        else
            processRun<false>(left + done, right + done, runKey, run);
        done += run;
        m_tickCounter += run;
        if (m_tickCounter >= m_meterTickSamples)
            tickMeters();
    }
    flushSmoothingStates();
}

void CComp::pickUpSettings()
{
    if (m_coefficientsStale.load(kRelaxed) && m_coefficientsStale.exchange(false, std::memory_order_acquire))
        recomputeCoefficients();
    if (m_settleRequested.load(kRelaxed) && m_settleRequested.exchange(false, std::memory_order_acquire))
        m_slews = {m_inputGainTarget.load(kRelaxed), m_makeUpGainTarget.load(kRelaxed),
                   m_blendTarget.load(kRelaxed)};
}

void CComp::recomputeCoefficients()
{
    const double sampleRate = m_sampleRate.load(kRelaxed);
    m_coefficients = computeCoefficients(sampleRate, m_threshold.load(kRelaxed), m_ratio.load(kRelaxed),
                                         m_attack.load(kRelaxed), m_release.load(kRelaxed));
    const double slewRate = sampleRate > 0.0 && sampleRate <= DBL_MAX ? sampleRate : kFallbackSampleRate;
    m_dbStep = kSlewDbPerSecond / slewRate;
    m_blendStep = kBlendPerSecond / slewRate;
}

// Audio thread: numSamples never crosses a meter tick. The per-sample steps run stage by stage over
// short stretches, so that the loops that call log and exp2 keep nothing else live across the calls;
// every sample still goes through exactly the same arithmetic.
template <bool kAutoRelease>
void CComp::processRun(double* left, double* right, const double* key, int numSamples)
{
    const Coefficients c = m_coefficients;
    const double oneMinusAutoRelease = 1.0 - c.autoReleaseCoefficient;
    const double oneMinusFastPole = 1.0 - c.fastReleasePole;
    const double dbStep = m_dbStep;
    const double blendStep = m_blendStep;
    const double inputGainTarget = m_inputGainTarget.load(kRelaxed);
    const double makeUpGainTarget = m_makeUpGainTarget.load(kRelaxed);
    const double blendTarget = m_blendTarget.load(kRelaxed);
    const bool outputMetering = m_outputMetering.load(kRelaxed);

    const vectormath::Functions& vector = math();
    double inputGainDb = m_slews.inputGainDb;
    double makeUpGainDb = m_slews.makeUpGainDb;
    double blend = m_slews.blend;
    // The gains only need a new power of ten while their decibel value moves.
    double inputGain = gainOfDecibels(inputGainDb);
    double makeUpGain = gainOfDecibels(makeUpGainDb);

    double fastState = m_fastReleaseState;
    double slowState = m_slowReleaseState;
    double releaseState = m_releaseState;
    double attackState = m_attackState;
    double gainMin = m_gainMin;
    double peakSinceTick = m_peakSinceTick;

    double wetLeft[kStretch];
    double wetRight[kStretch];
    double work[kStretch];
    double gains[kStretch];
    double blends[kStretch];

    for (int start = 0; start < numSamples; start += kStretch)
    {
        const int count = std::min(kStretch, numSamples - start);
        double* const dryLeft = left + start;
        double* const dryRight = right + start;

        // Input gain and detector level.
        if (inputGainDb == inputGainTarget)
        {
            for (int n = 0; n < count; ++n)
            {
                wetLeft[n] = dryLeft[n] * inputGain;
                wetRight[n] = dryRight[n] * inputGain;
            }
        }
        else
        {
            for (int n = 0; n < count; ++n)
            {
                inputGainDb = slewed(inputGainDb, inputGainTarget, dbStep, kGainSnapDb);
                gains[n] = inputGainDb;
            }
            vector.decibelsToGains(gains, count);
            for (int n = 0; n < count; ++n)
            {
                wetLeft[n] = dryLeft[n] * gains[n];
                wetRight[n] = dryRight[n] * gains[n];
            }
            inputGain = gains[count - 1];
        }
        if (key != nullptr)
            std::copy(key + start, key + start + count, work);
        else
            for (int n = 0; n < count; ++n)
                work[n] = detectorLevel(wetLeft[n], wetRight[n]);
        if (!outputMetering)
            for (int n = 0; n < count; ++n)
                meterPair(wetLeft[n], wetRight[n], peakSinceTick);

        // Static curve, a whole stretch of logarithms at once.
        vector.controlValues(work, count, c.thresholdScale, c.ratioLevelScale, kNoReductionLevel);

        // Release and attack smoothing, then the gain element's exponent: the only serial part.
        for (int n = 0; n < count; ++n)
        {
            const double control = work[n];
            double smoothed;
            if constexpr (kAutoRelease)
            {
                // Both outcomes, then a select: which one applies flips at random with programme material.
                const bool following = fastState + slowState > control;
                const double followedSlow =
                    slowState + c.autoReleaseCoefficient * (0.789 * control - slowState);
                const double followedFast = control - followedSlow;
                const double releasedSlow = oneMinusAutoRelease * slowState + oneMinusFastPole * fastState;
                const double releasedFast = c.fastReleasePole * fastState;
                slowState = following ? followedSlow : releasedSlow;
                fastState = following ? followedFast : releasedFast;
                smoothed = fastState + slowState;
            }
            else
            {
                // A select rather than a branch, for the same reason.
                const double released = releaseState * c.releasePole;
                releaseState = control > releaseState ? released : control;
                smoothed = releaseState;
            }
            attackState = c.attackCoefficient * smoothed - c.attackFeedback * attackState;
            work[n] = gainExponent(attackState, c.slope);
        }

        // Gain element, a whole stretch of powers of two at once.
        vector.gains(work, count);
        for (int n = 0; n < count; ++n)
            gainMin = work[n] < gainMin ? work[n] : gainMin;

        // Make-up gain, blend and mix.
        if (makeUpGainDb == makeUpGainTarget && blend == blendTarget)
        {
            if (blend == 0.0)
            {
                // The untouched input: the channels already hold it.
            }
            else if (blend <= 1.0)
            {
                const double dryShare = 1.0 - blend;
                for (int n = 0; n < count; ++n)
                {
                    dryLeft[n] = work[n] * makeUpGain * wetLeft[n] * blend + dryShare * dryLeft[n];
                    dryRight[n] = work[n] * makeUpGain * wetRight[n] * blend + dryShare * dryRight[n];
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
            const bool makeUpMoves = makeUpGainDb != makeUpGainTarget;
            for (int n = 0; n < count; ++n)
            {
                if (makeUpMoves)
                {
                    makeUpGainDb = slewed(makeUpGainDb, makeUpGainTarget, dbStep, kGainSnapDb);
                    gains[n] = makeUpGainDb;
                }
                blend = slewed(blend, blendTarget, blendStep, kBlendSnap);
                blends[n] = blend;
            }
            if (makeUpMoves)
            {
                vector.decibelsToGains(gains, count);
                makeUpGain = gains[count - 1];
            }
            else
            {
                std::fill(gains, gains + count, makeUpGain);
            }

            for (int n = 0; n < count; ++n)
            {
                const double b = blends[n];
                if (b == 0.0)
                {
                    // The untouched input: the channels already hold it.
                }
                else if (b <= 1.0)
                {
                    dryLeft[n] = work[n] * gains[n] * wetLeft[n] * b + (1.0 - b) * dryLeft[n];
                    dryRight[n] = work[n] * gains[n] * wetRight[n] * b + (1.0 - b) * dryRight[n];
                }
                else
                {
                    dryLeft[n] = wetLeft[n];
                    dryRight[n] = wetRight[n];
                }
            }
        }
        if (outputMetering)
            for (int n = 0; n < count; ++n)
                meterPair(dryLeft[n], dryRight[n], peakSinceTick);
    }

    m_slews = {inputGainDb, makeUpGainDb, blend};
    m_fastReleaseState = fastState;
    m_slowReleaseState = slowState;
    m_releaseState = releaseState;
    m_attackState = attackState;
    m_gainMin = gainMin;
    m_peakSinceTick = peakSinceTick;
}

void CComp::updateMeters()
{
    if (++m_tickCounter >= m_meterTickSamples)
        tickMeters();
}

void CComp::tickMeters()
{
    if (m_peakSinceTick > 1.0)
        m_peakSinceTick = 1.0;
    if (m_decayingLevel > 1.0)
        m_decayingLevel = 1.0;

    if (m_peakSinceTick > m_decayingLevel)
        m_decayingLevel = m_peakSinceTick;
    else
        m_decayingLevel =
            std::max(kLevelFloor, m_decayingLevel - (m_decayingLevel - m_peakSinceTick) * kLevelFallPerTick);
    m_levelMeter.store(20.0 * std::log10(m_decayingLevel) / 60.0 + 1.0, kRelaxed);

    // A gain that underflowed to 0 would read minus infinity.
    const double gainMin = takeGainReductionMin();
    const double floored = gainMin >= DBL_MIN ? gainMin : DBL_MIN;
    m_gainReductionMeter.store(20.0 * std::log10(floored) / 20.0 + 1.0, kRelaxed);

    m_peakSinceTick = 0.0;
    m_tickCounter = 0;
}

void CComp::flushSmoothingStates()
{
    m_fastReleaseState = usableState(m_fastReleaseState);
    m_slowReleaseState = usableState(m_slowReleaseState);
    m_releaseState = usableState(m_releaseState);
    m_attackState = usableState(m_attackState);
}

void CComp::setSampleRate(double sampleRate)
{
    m_sampleRate.store(sampleRate, kRelaxed);
    m_coefficientsStale.store(true, std::memory_order_release);
}

double CComp::takeGainReductionMin()
{
    const double gainMin = m_gainMin;
    m_gainMin = 1.0;
    m_processed.store(false, kRelaxed);
    return gainMin;
}

bool CComp::wasProcessed() const
{
    return m_processed.load(kRelaxed);
}

namespace
{
// Stores a coefficient input and lets the audio thread know, if the value changed.
void storeCoefficientInput(std::atomic<double>& slot, double value, std::atomic<bool>& stale)
{
    if (differs(slot.load(kRelaxed), value))
    {
        slot.store(value, kRelaxed);
        stale.store(true, std::memory_order_release);
    }
}
} // namespace

void CComp::setThreshold(double thresholdDb)
{
    storeCoefficientInput(m_threshold, thresholdDb, m_coefficientsStale);
}

void CComp::setRatio(double ratio)
{
    storeCoefficientInput(m_ratio, ratio, m_coefficientsStale);
}

void CComp::setAttack(double attackPosition)
{
    storeCoefficientInput(m_attack, attackPosition, m_coefficientsStale);
}

void CComp::setRelease(double releaseSeconds)
{
    storeCoefficientInput(m_release, releaseSeconds, m_coefficientsStale);
}

// No coefficient depends on the make-up gain or the release mode; the next block reads them.
void CComp::setMakeUpGain(double makeUpGainDb)
{
    m_makeUpGainTarget.store(makeUpGainDb, kRelaxed);
}

void CComp::setAutoRelease(bool autoRelease)
{
    m_autoRelease.store(autoRelease, kRelaxed);
}

void CComp::setBypass(bool bypass)
{
    m_bypass.store(bypass, kRelaxed);
}

void CComp::setSpareFlag(bool spareFlag)
{
    m_spareFlag.store(spareFlag, kRelaxed);
}

void CComp::setInputGain(double inputGainDb)
{
    m_inputGainTarget.store(inputGainDb, kRelaxed);
}

void CComp::setBlend(double blend)
{
    m_blendTarget.store(blend, kRelaxed);
}

void CComp::setOutputMetering(bool outputMetering)
{
    m_outputMetering.store(outputMetering, kRelaxed);
}

double CComp::getThreshold() const
{
    return m_threshold.load(kRelaxed);
}

double CComp::getRatio() const
{
    return m_ratio.load(kRelaxed);
}

double CComp::getAttack() const
{
    return m_attack.load(kRelaxed);
}

double CComp::getRelease() const
{
    return m_release.load(kRelaxed);
}

double CComp::getMakeUpGain() const
{
    return m_makeUpGainTarget.load(kRelaxed);
}

bool CComp::getAutoRelease() const
{
    return m_autoRelease.load(kRelaxed);
}

bool CComp::getSpareFlag() const
{
    return m_spareFlag.load(kRelaxed);
}

bool CComp::getBypass() const
{
    return m_bypass.load(kRelaxed);
}

bool CComp::parametersDiffer(double threshold, double ratio, double attack, double release, double makeUp,
                             bool autoRelease) const
{
    return differs(threshold, getThreshold()) || differs(ratio, getRatio()) || differs(attack, getAttack()) ||
           differs(release, getRelease()) || differs(makeUp, getMakeUpGain()) ||
           autoRelease != getAutoRelease();
}

void CComp::setParameters(double threshold, double ratio, double attack, double release, double makeUp,
                          bool autoRelease, bool force)
{
    if (!force && !parametersDiffer(threshold, ratio, attack, release, makeUp, autoRelease))
        return;
    m_threshold.store(threshold, kRelaxed);
    m_ratio.store(ratio, kRelaxed);
    m_attack.store(attack, kRelaxed);
    m_release.store(release, kRelaxed);
    m_makeUpGainTarget.store(makeUp, kRelaxed);
    m_autoRelease.store(autoRelease, kRelaxed);
    m_coefficientsStale.store(true, std::memory_order_release);
}

double CComp::gainReductionCurve(double level) const
{
    double coefficients[kNumCoefficients];
    getCoefficients(coefficients);
    const double control = controlValue(level, coefficients[7], coefficients[6]);
    return 20.0 * std::log10(std::exp2(gainExponent(control, coefficients[0])));
}

void CComp::updateCoefficients()
{
    m_coefficientsStale.store(true, std::memory_order_release);
}

void CComp::getCoefficients(double out[kNumCoefficients]) const
{
    const Coefficients c = computeCoefficients(m_sampleRate.load(kRelaxed), getThreshold(), getRatio(),
                                               getAttack(), getRelease());
    const double block[kNumCoefficients] = {c.slope,           c.attackCoefficient,      c.attackFeedback,
                                            c.releasePole,     c.autoReleaseCoefficient, c.fastReleasePole,
                                            c.ratioLevelScale, c.thresholdScale,         c.reserved};
    std::copy(block, block + kNumCoefficients, out);
}

void CComp::settle()
{
    m_settleRequested.store(true, std::memory_order_release);
}

double CComp::getLevelMeter() const
{
    return m_levelMeter.load(kRelaxed);
}

double CComp::getGainReductionMeter() const
{
    return m_gainReductionMeter.load(kRelaxed);
}

} // namespace corvane
