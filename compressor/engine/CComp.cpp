/*
 * Runs a stereo compressor whose settings any thread may change while one audio thread processes.
 * Setters store atomics and raise m_coefficientsStale. process takes pending settings up at block
 * start, cuts the block into runs that end on meter ticks, and hands each run and its smoothing
 * state to the stage functions of the instruction set shared by every engine. Each tick turns the
 * peak and lowest gain into level and gain-reduction meter values for other threads to read.
 * gainReductionCurve and getCoefficients compute coefficients afresh from the current settings,
 * apart from the audio thread's copy.
 */
#include "CComp.h"

#include "CompressorStages.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace corvane
{

namespace
{

constexpr auto kRelaxed = std::memory_order_relaxed;

// recomputeCoefficients turns this into m_dbStep per sample: at 44100 Hz, 180 / 44100 ≈ 0.0041 dB
// a sample.
constexpr double kSlewDbPerSecond = 180.0;
constexpr double kBlendPerSecond = 5.0; // the whole blend range in 0.2 s
using stages::kNoReductionLevel;

// Slews of an engine that was never given a usable sample rate still have to be finite.
constexpr double kFallbackSampleRate = 44100.0;

constexpr double kLevelFloor = 1e-4; // -80 dB, reads -1/3 on the level meter
// Each tick the decaying level drops by this share of its gap to the new peak. From 1.0, silent
// ticks give 0.925, then about 0.856.
constexpr double kLevelFallPerTick = 0.075;

// An equal value changes nothing; NaN on either side counts as a change.
bool differs(double a, double b)
{
    return !(a == b);
}

// The level's magnitude is scaled by the threshold and ratio factors. At or below
// kNoReductionLevel the control is 0; above it, it grows more negative as v grows.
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
    // A value below breakpoint 1 falls in segment 1. When last is the breakpoint count minus 2,
    // the largest result is still a valid upper index.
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

    // f is how far the ratio lies through segment i: 0 at its lower breakpoint, 1 at its upper. A
    // ratio outside the table gives f outside 0..1.
    const int i = segmentOf(ratio, CComp::kNumRatioBreakpoints - 2);
    const double f = (ratio - breakpoints[i - 1]) / (breakpoints[i] - breakpoints[i - 1]);

    // The attack time constant is computed in single precision.
    const float position = static_cast<float>(attackPosition);
    const float shaped = position < 0.5f    ? 0.2f * position
                         : position < 0.75f ? 1.6f * position - 0.7f
                                            : 2.0f * position - 1.0f;
    const float attackResistance = shaped * 470000.0f;
    const float ratioResistance = static_cast<float>(i + f) * 1000.0f;
    // i + f puts the ratio on one continuous scale: f = 1 in segment i equals f = 0 in segment i +
    // 1, so tau has no jump at a breakpoint.
    const float tau = (ratioResistance * 1505.0f / (ratioResistance + 1505.0f) + attackResistance) * 1.5e-7f;
    const float feedback = std::exp(-(1.0f / tau) / static_cast<float>(sampleRate));
    c.attackCoefficient = 1.0 - static_cast<double>(feedback);
    c.attackFeedback = -static_cast<double>(feedback);

    c.slope = (1.0 - f) * CComp::kSlopes[i - 1] + f * CComp::kSlopes[i];

    // Above a ratio of 10 the level offset keeps its value for 10, and segmentOf searches one
    // breakpoint fewer.
    const double limitedRatio = std::min(ratio, 10.0);
    const int k = segmentOf(limitedRatio, CComp::kNumRatioBreakpoints - 3);
    const double g = (limitedRatio - breakpoints[k - 1]) / (breakpoints[k] - breakpoints[k - 1]);
    const double levelOffsetDb = (1.0 - g) * CComp::kLevelOffsetsDb[k - 1] + g * CComp::kLevelOffsetsDb[k];
    c.ratioLevelScale = std::pow(10.0, -levelOffsetDb / 20.0);
    // A threshold of -50 dB gives a scale of 1; -10 dB gives 10^(-40/20) = 0.01.
    c.thresholdScale = std::pow(10.0, -(thresholdDb + 50.0) / 20.0);

    // A release of 0.1 s gives a time constant of 22000 × 4.7e-6 ≈ 0.103 s; 4 s gives 492000 ×
    // 4.7e-6 ≈ 2.31 s.
    c.releasePole =
        std::exp(-1.0 / (((releaseSeconds - 0.1) / 3.9 * 470000.0 + 22000.0) * 4.7e-6 * sampleRate));
    c.fastReleasePole = std::exp(-1.0 / (0.03 * sampleRate));
    c.autoReleaseCoefficient = 1.0 - std::exp(-1.0 / (0.74 * sampleRate));
    return c;
}

// The smoothing states decay towards 0 and would end up stuck on a subnormal value; a non-finite
// input sample can leave them infinite or NaN. Either way they restart from 0 (no reduction).
double usableState(double state)
{
    const double magnitude = std::fabs(state);
    return magnitude >= DBL_MIN && magnitude <= DBL_MAX ? state : 0.0;
}

using InstructionSet = CComp::InstructionSet;

// One selection serves every engine in the program. Switching it changes the stage functions each
// engine runs, starting from its next run.
ardixPluginSuite::simd::Selection codePath;

const stages::Functions& stageFunctions()
{
    switch (codePath.current())
    {
    case InstructionSet::avx512Vl:
        return stages::avx512Vl;
    case InstructionSet::avx2Fma:
        return stages::avx2Fma;
    case InstructionSet::sse2:
        break;
    }
    return stages::sse2;
}

} // namespace

CComp::InstructionSet CComp::instructionSet()
{
    return codePath.current();
}

const char* CComp::instructionSetName()
{
    return codePath.currentName();
}

bool CComp::useInstructionSet(InstructionSet set)
{
    return codePath.use(set);
}

// The AAX form ticks its meters every kAaxMeterTickSamples and starts the gain-reduction meter at
// 1, which is no reduction. Coefficients are computed at once.
CComp::CComp(Deliverable deliverable)
    : m_meterTickSamples(deliverable == Deliverable::aax ? kAaxMeterTickSamples : kVst3MeterTickSamples),
      m_gainReductionMeter(deliverable == Deliverable::aax ? 1.0 : 0.0)
{
    recomputeCoefficients();
}

void CComp::process(double* const* channels, const double* key, int numSamples)
{
    // Set before the bypass check, so a bypassed block still counts as processed until
    // takeGainReductionMin clears it.
    m_processed.store(true, kRelaxed);
    // Bypass leaves the samples, the pending settings and the meters as they are.
    if (m_bypass.load(kRelaxed))
        return;
    pickUpSettings();
    if (numSamples <= 0)
        return;

    // Two channel pointers are always read; a null key stays null for every run.
    double* left = channels[0];
    double* right = channels[1];
    const bool autoRelease = m_autoRelease.load(kRelaxed);
    for (int done = 0; done < numSamples;)
    {
        // Runs end at the next tick. With a 512-sample tick, the counter at 500 and 100 samples, a
        // run of 12 ticks the meters, then a run of 88 follows.
        const int run = std::min(numSamples - done, m_meterTickSamples - m_tickCounter);
        const double* runKey = key != nullptr ? key + done : nullptr;
        processRun(autoRelease, left + done, right + done, runKey, run);
        done += run;
        m_tickCounter += run;
        if (m_tickCounter >= m_meterTickSamples)
            tickMeters();
    }
    // Done once per block, after all runs, so states left subnormal or non-finite restart from 0.
    flushSmoothingStates();
}

void CComp::pickUpSettings()
{
    // The relaxed load skips the exchange when nothing is pending. The acquiring exchange pairs
    // with the setters' release stores, so recomputeCoefficients sees the new values.
    if (m_coefficientsStale.load(kRelaxed) && m_coefficientsStale.exchange(false, std::memory_order_acquire))
        recomputeCoefficients();
    // Taken up after the coefficients. The slewed input gain, make-up gain and blend jump to their
    // targets instead of continuing from their old values.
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

// Audio thread: numSamples never crosses a meter tick.
void CComp::processRun(bool autoRelease, double* left, double* right, const double* key, int numSamples)
{
    const Coefficients& c = m_coefficients;
    // Targets and the metering switch are read for each run, so a change reaches the next run, not
    // only the next block.
    const stages::Settings settings{c.slope,
                                    c.attackCoefficient,
                                    c.attackFeedback,
                                    c.releasePole,
                                    c.autoReleaseCoefficient,
                                    c.fastReleasePole,
                                    c.ratioLevelScale,
                                    c.thresholdScale,
                                    m_dbStep,
                                    m_blendStep,
                                    m_inputGainTarget.load(kRelaxed),
                                    m_makeUpGainTarget.load(kRelaxed),
                                    m_blendTarget.load(kRelaxed),
                                    m_outputMetering.load(kRelaxed)};
    stages::State state{m_slews.inputGainDb, m_slews.makeUpGainDb, m_slews.blend, m_fastReleaseState,
                        m_slowReleaseState,  m_releaseState,       m_attackState, m_gainMin,
                        m_peakSinceTick};
    const stages::Functions& functions = stageFunctions();
    (autoRelease ? functions.autoRelease : functions.fixedRelease)(settings, state, left, right, key,
                                                                   numSamples);

    m_slews = {state.inputGainDb, state.makeUpGainDb, state.blend};
    m_fastReleaseState = state.fastReleaseState;
    m_slowReleaseState = state.slowReleaseState;
    m_releaseState = state.releaseState;
    m_attackState = state.attackState;
    m_gainMin = state.gainMin;
    m_peakSinceTick = state.peakSinceTick;
}

void CComp::updateMeters()
{
    // Advances the tick by one sample; process counts whole runs instead.
    if (++m_tickCounter >= m_meterTickSamples)
        tickMeters();
}

void CComp::tickMeters()
{
    if (m_peakSinceTick > 1.0)
        m_peakSinceTick = 1.0;
    if (m_decayingLevel > 1.0)
        m_decayingLevel = 1.0;

    // A louder peak takes over at once. A quieter one pulls the level down by kLevelFallPerTick of
    // the gap, never below kLevelFloor.
    if (m_peakSinceTick > m_decayingLevel)
        m_decayingLevel = m_peakSinceTick;
    else
        m_decayingLevel =
            std::max(kLevelFloor, m_decayingLevel - (m_decayingLevel - m_peakSinceTick) * kLevelFallPerTick);
    // 0 dBFS reads 1 and -60 dBFS reads 0: a level of 0.001 gives 20 × (-3) / 60 + 1 = 0.
    m_levelMeter.store(20.0 * std::log10(m_decayingLevel) / 60.0 + 1.0, kRelaxed);

    // A gain that underflowed to 0 would read minus infinity.
    const double gainMin = takeGainReductionMin();
    const double floored = gainMin >= DBL_MIN ? gainMin : DBL_MIN;
    // 20 dB of reduction reads 0: a lowest gain of 0.1 gives 20 × (-1) / 20 + 1 = 0, while a gain
    // of 1 reads 1.
    m_gainReductionMeter.store(20.0 * std::log10(floored) / 20.0 + 1.0, kRelaxed);

    m_peakSinceTick = 0.0;
    m_tickCounter = 0;
    m_metersTicked = true;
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
    // The minimum is reset to 1, no reduction, so each tick reports the lowest gain since the one
    // before; m_processed is cleared too.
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
    // Only the target is stored. processRun passes it to the stage functions each run, and the
    // value they reach comes back in m_slews.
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
    // A NaN in any argument or setting counts as a difference, so setParameters then stores.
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
    // One release store after all six, so the audio thread's acquiring exchange sees each of them.
    m_coefficientsStale.store(true, std::memory_order_release);
}

double CComp::gainReductionCurve(double level) const
{
    double coefficients[kNumCoefficients];
    getCoefficients(coefficients);
    // In getCoefficients' order, index 7 is the threshold scale, 6 the ratio level scale and 0 the
    // slope.
    const double control = controlValue(level, coefficients[7], coefficients[6]);
    // Turns the factor 2^e into dB, about 6.02 dB per unit of e; never above 0 dB, because the
    // exponent never is.
    return 20.0 * std::log10(std::exp2(gainExponent(control, coefficients[0])));
}

void CComp::updateCoefficients()
{
    m_coefficientsStale.store(true, std::memory_order_release);
}

void CComp::getCoefficients(double out[kNumCoefficients]) const
{
    // Computed from the current settings, which the audio thread may not have taken up yet, so its
    // m_coefficients can still differ.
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
