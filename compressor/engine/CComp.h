#pragma once

#include "InstructionSets.h"

#include <atomic>
#include <cstdint>

namespace corvane
{

// Stereo-linked compressor for one channel pair, in double precision: slewed input gain, peak
// detector, static curve, release and attack smoothing, gain element, slewed make-up gain and
// dry/wet blend, level and gain-reduction meters.
//
// Setters may run on any thread, also while a block is being processed: they only store targets
// in atomics, and the audio thread picks them up (and recomputes its coefficients when one of
// their inputs changed) at the start of its next block. Meter values are atomics as well.
class CComp final
{
public:
    // The two compressor products share this engine and differ only in their meters.
    enum class Deliverable
    {
        vst3, // meters tick every 1024 samples; gain reduction reads 0 before the first tick
        aax,  // meters tick every 512 samples; gain reduction reads 1 (none) before the first tick
    };

    static constexpr int kVst3MeterTickSamples = 1024;
    static constexpr int kAaxMeterTickSamples = 512;

    // Ratio breakpoints, with the curve slope at each of them and the level offset (dB) at the
    // ones up to 10:1; the parameters are interpolated linearly between breakpoints.
    static constexpr int kNumRatioBreakpoints = 6;
    static constexpr double kRatioBreakpoints[kNumRatioBreakpoints] = {1.5, 2.0, 3.0, 5.0, 10.0, 50.0};
    static constexpr double kSlopes[kNumRatioBreakpoints] = {0.9, 1.24, 1.42, 1.51, 1.59, 1.63};
    static constexpr double kLevelOffsetsDb[kNumRatioBreakpoints - 1] = {0.0, 1.0, 1.5, 1.55, 2.0};

    static constexpr int kNumCoefficients = 9;

    struct Coefficients
    {
        double slope = 0.0;
        double attackCoefficient = 0.0;
        double attackFeedback = 0.0;
        double releasePole = 0.0;
        double autoReleaseCoefficient = 0.0;
        double fastReleasePole = 0.0;
        double ratioLevelScale = 0.0;
        double thresholdScale = 0.0;
        double reserved = 0.0; // never computed
    };

    explicit CComp(Deliverable deliverable = Deliverable::vst3);
    virtual ~CComp() = default;

    CComp(const CComp&) = delete;
    CComp& operator=(const CComp&) = delete;

    // Audio thread. Processes channels[0] and channels[1] in place; key, when not null, replaces
    // the detector signal with one value per sample.
    virtual void process(double* const* channels, const double* key, int numSamples);

    virtual void setSampleRate(double sampleRate);

    // Audio thread (the meter tick calls it): the smallest gain since the last tick, reset to 1.
    virtual double takeGainReductionMin();
    virtual bool wasProcessed() const;

    virtual void setThreshold(double thresholdDb);
    virtual void setRatio(double ratio);
    virtual void setAttack(double attackPosition);
    virtual void setRelease(double releaseSeconds);
    virtual void setMakeUpGain(double makeUpGainDb);
    virtual void setAutoRelease(bool autoRelease);
    virtual void setBypass(bool bypass);
    virtual void setSpareFlag(bool spareFlag);
    virtual void setInputGain(double inputGainDb);
    virtual void setBlend(double blend);
    virtual void setOutputMetering(bool outputMetering);

    virtual double getThreshold() const;
    virtual double getRatio() const;
    virtual double getAttack() const;
    virtual double getRelease() const;
    virtual double getMakeUpGain() const;
    virtual bool getAutoRelease() const;
    virtual bool getSpareFlag() const;
    virtual bool getBypass() const;

    virtual bool parametersDiffer(double threshold, double ratio, double attack, double release,
                                  double makeUp, bool autoRelease) const;
    virtual void setParameters(double threshold, double ratio, double attack, double release, double makeUp,
                               bool autoRelease, bool force);

    // Static gain in dB for a steady detector level, without the smoothing stages.
    virtual double gainReductionCurve(double level) const;

    // Makes the audio thread recompute its coefficients at its next block.
    virtual void updateCoefficients();

    // The coefficients the next block runs with, in the order of Coefficients.
    virtual void getCoefficients(double out[kNumCoefficients]) const;

    virtual double getMinThreshold() const { return -50.0; }
    virtual double getMaxThreshold() const { return -10.0; }
    virtual double getMinRatio() const { return 1.5; }
    virtual double getMaxRatio() const { return 50.0; }
    virtual double getMinAttack() const { return 0.0; }
    virtual double getMaxAttack() const { return 1.0; }
    virtual double getMinRelease() const { return 0.1; }
    virtual double getMaxRelease() const { return 4.0; }
    virtual double getMinMakeUpGain() const { return 0.0; }
    virtual double getMaxMakeUpGain() const { return 20.0; }

    // Audio thread: one sample's meter step; process() does the same in batches.
    virtual void updateMeters();

    // Lets a new engine start settled: at the start of the next block the input gain, make-up gain
    // and blend jump to their targets instead of sliding in from 0 dB and 50 %.
    void settle();

    // The vector code that process runs: picked once from what the processor has.
    using InstructionSet = ardixPluginSuite::simd::InstructionSet;
    static InstructionSet instructionSet();
    static const char* instructionSetName();
    // For tests and benchmarks: runs the given code from now on. False (and no change) when the
    // processor lacks it.
    static bool useInstructionSet(InstructionSet set);

    // Any thread. Level: 1 = 0 dB, 0 = -60 dB. Gain reduction: 1 = none, 0 = -20 dB.
    double getLevelMeter() const;
    double getGainReductionMeter() const;
    // Audio thread: whether the meters have ticked once, so that they read the signal.
    bool haveMetersTicked() const { return m_metersTicked; }

private:
    struct Slews
    {
        double inputGainDb;
        double makeUpGainDb;
        double blend;
    };

    void pickUpSettings();
    void recomputeCoefficients();
    void processRun(bool autoRelease, double* left, double* right, const double* key, int numSamples);
    void tickMeters();
    void flushSmoothingStates();

    // Written by any thread. The audio thread reads them at the start of each block (the gain and
    // blend targets also at each meter tick within a block).
    std::atomic<bool> m_bypass{false};
    std::atomic<double> m_sampleRate{0.0};
    std::atomic<double> m_threshold{-10.0};
    std::atomic<double> m_ratio{1.5};
    std::atomic<double> m_attack{0.0};
    std::atomic<double> m_release{0.1};
    std::atomic<double> m_makeUpGainTarget{0.0};
    std::atomic<bool> m_autoRelease{false};
    std::atomic<bool> m_spareFlag{false};
    std::atomic<bool> m_outputMetering{true};
    std::atomic<double> m_inputGainTarget{0.0};
    std::atomic<double> m_blendTarget{0.5};
    std::atomic<bool> m_coefficientsStale{false};
    std::atomic<bool> m_settleRequested{false};
    std::atomic<bool> m_processed{true};

    // Audio thread only.
    const int m_meterTickSamples;
    Coefficients m_coefficients;
    double m_dbStep = 0.0;
    double m_blendStep = 0.0;
    Slews m_slews{0.0, 0.0, 0.5};
    double m_gainMin = 1.0;
    double m_peakSinceTick = 0.0;
    double m_decayingLevel = 0.0;
    std::int32_t m_tickCounter = 0;
    bool m_metersTicked = false;
    double m_fastReleaseState = 0.0;
    double m_slowReleaseState = 0.0;
    double m_releaseState = 0.0;
    double m_attackState = 0.0;

    // Written by the audio thread at each meter tick, read by any thread.
    std::atomic<double> m_levelMeter{0.0};
    std::atomic<double> m_gainReductionMeter;

    static_assert(std::atomic<double>::is_always_lock_free, "meters and targets must be lock-free");
};

} // namespace corvane
