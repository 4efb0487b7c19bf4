#pragma once

#include "LowShelfSteps.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

namespace tolvan
{

// One EQ band on one channel: a short cascade of recursive sections whose coefficients are
// interpolated from the band type's precomputed tables. Control values ramp towards their targets
// once per update step and the working coefficients glide towards each new interpolated set.
//
// The same class is compiled into both EQ deliverables. Built with TOLVAN_FILTER_AAX=1 (the
// tolvan_filter_aax library) the setters act at once instead of at the next update step.
class CFilter
{
public:
    static constexpr int kMaxTableCoefficients = 10;
    static constexpr int kMaxTargets = kMaxTableCoefficients + 1;
    static constexpr int kHistorySize = 6;
    static constexpr int kUpdatePeriod = 256;
    static constexpr int kLowShelfUpdatePeriod = 16;
    static constexpr double kLowShelfSmoothingDivisor = 16.0;
    static constexpr double kSmoothingExponent = -0.4;
    static constexpr double kRampFraction = 0.1;
    static constexpr double kSnapRatio = 1.0 / 50.0;
    // A ramp towards 0 has no relative snap distance; this absolute one lets it settle.
    static constexpr double kSnapDistance = 1e-6;
    // History values this small are flushed at block ends so silence never lingers as denormals.
    static constexpr double kHistoryFloor = 1e-200;
    static constexpr int kLowShelfCutOffset = 48;

    static constexpr std::int16_t kLayoutNone = 0;
    static constexpr std::int16_t kLayoutBiquad = 2;
    static constexpr std::int16_t kLayoutBiquadFirstOrder = 3;
    static constexpr std::int16_t kLayoutTwoBiquadsMixed = 4;

    CFilter();
    virtual ~CFilter();

    CFilter(const CFilter&) = delete;
    CFilter& operator=(const CFilter&) = delete;

    // Audio thread. Filters in place; returns false in every case.
    virtual bool process(double* samples, int numSamples);
    virtual void prepare(double newSampleRate);
    // Any thread in the VST3 EQ (the audio thread picks the targets up at its next update step);
    // the audio thread in the AAX EQ. Non-finite values are ignored.
    virtual void setGain(double dB);
    virtual void setFrequency(double hz);
    virtual void setQ(double newQ);
    // Audio thread.
    virtual void setBypassed(bool shouldBypass);
    virtual double getGain() const;
    virtual double getFrequency() const;
    virtual double getQ() const;
    virtual bool isBypassed() const;
    virtual std::int16_t getType() const;
    virtual void setParameters(double newGain, double newFrequency, double newQ, bool force);
    // Jumps to the targets: control values, coefficients and the glide land on them at once and the
    // history is cleared, so a band made for a running host starts as set instead of sweeping in.
    // Call after prepare and the setters, before the first process.
    void settle();
    virtual bool parametersDiffer(double otherGain, double otherFrequency, double otherQ) const;
    virtual void updateCoefficients();
    virtual void updateStep();
    virtual const double* getGainSteps() const;
    virtual const double* getFrequencySteps() const;
    virtual const double* getQSteps() const;
    virtual int getNumGainSteps() const;
    virtual int getNumFrequencySteps() const;
    virtual int getNumQSteps() const;
    virtual double getMinGain() const;
    virtual double getMaxGain() const;
    virtual double getMinFrequency() const;
    virtual double getMaxFrequency() const;
    virtual double getMinQ() const;
    virtual double getMaxQ() const;
    virtual bool hasGain() const;
    virtual bool hasFrequency() const;
    virtual bool hasQ() const;
    // numerator receives b0..b5 and the mix gain (7 values), denominator a0..a5 (6 values).
    virtual void getCoefficients(double* numerator, double* denominator) const;

protected:
    virtual void selectTables();
    virtual void assignCoefficientPointers();
    virtual void interpolateCoefficients();
    virtual void setGainSteps(const double* steps, int count);
    virtual void setFrequencySteps(const double* steps, int count);
    virtual void setQSteps(const double* steps, int count);
    virtual void invertCoefficients();
    virtual void clampValue(double low, double* value, double high) const;
    virtual void findSegment(double value, const double* steps, int count, double* fraction,
                             int* index) const;
    virtual double rampToward(double current, double target) const;

    bool bypassed = false;
    double targets[kMaxTargets] = {};
    double* livePointers[kMaxTargets] = {};
    const double* rateTables[kMaxTableCoefficients] = {};
    double sampleRate = 0.0;
    int coefficientCount = 0;
    bool gainAxis = false;
    bool frequencyAxis = false;
    bool qAxis = false;
    int updatePeriod = kUpdatePeriod;
    int updateCounter = 0;
    int numGainSteps = 0;
    int numFrequencySteps = 0;
    int numQSteps = 0;
    std::unique_ptr<double[]> gainSteps;
    std::unique_ptr<double[]> frequencySteps;
    std::unique_ptr<double[]> qSteps;
    // 1 / the width of each segment between the steps, for finding where a control value lies.
    std::unique_ptr<double[]> gainInverseWidths;
    std::unique_ptr<double[]> frequencyInverseWidths;
    std::unique_ptr<double[]> qInverseWidths;
    std::int16_t layout = kLayoutNone;
    double gain = 0.0;
    double frequency = 0.0;
    double q = 0.0;
    // Written by the parameter thread, read by the audio thread: must never tear.
    std::atomic<double> gainTarget{0.0};
    std::atomic<double> frequencyTarget{0.0};
#if !TOLVAN_FILTER_AAX
    std::atomic<double> qTarget{0.0};
#endif
    double mixGain = 1.0;
    double inputHistory[kHistorySize] = {};
    double outputHistory[kHistorySize] = {};
    double b[6] = {};
    double a[6] = {};
    double smoothing;
    // The last update step moved nothing: no control value ramped and the glide left every working
    // coefficient as it was. Until a target changes, further update steps would change nothing either.
    bool resting = false;
    // The rate the tables were last selected for (NaN: none yet).
    double tablesRate = std::numeric_limits<double>::quiet_NaN();
    // The layout the coefficient pointers were last assigned for (none yet).
    std::int16_t wiredLayout = -1;
    // Where the band type has them (set by selectTables): the tables of the rate position by position,
    // the coefficients of a position side by side in table order, positionRowLength doubles a row
    // (an even count), so that the interpolation takes two coefficients at a time.
    const double* positionRows = nullptr;
    int positionRowLength = 0;
    // The low shelf's: its rows as its batched update steps read them (see LowShelfSteps.h).
    const double* sectionRows = nullptr;

private:
    friend struct StereoBandChainAccess;

    // The stretch logic of process, shared with the stereo chain: whether the band filters this
    // block, how many samples up to and including the next update step, and moving past them.
    bool beginBlock();
    int samplesUntilUpdate() const
    {
        return updateCounter < updatePeriod ? updatePeriod - updateCounter + 1 : 1;
    }
    void advance(int count);
    // Resting with its targets where the control values are: every update step of the block would
    // leave the band exactly as it is, so they need not run (the targets are read once, here).
    bool isSettled() const;
    // Moves the update counter past count samples without running the update steps that fall in them.
    void skipUpdates(int count);

    struct ControlTargets
    {
        double gain, frequency, q;
    };
    ControlTargets readTargets() const
    {
#if TOLVAN_FILTER_AAX
        const double newQTarget = q;
#else
        const double newQTarget = qTarget.load(std::memory_order_relaxed);
#endif
        return {gainTarget.load(std::memory_order_relaxed), frequencyTarget.load(std::memory_order_relaxed),
                newQTarget};
    }
    void updateStepTowards(const ControlTargets& goals);
    // One step of the gain and frequency ramps towards the goals, and the Q set; answers whether any
    // control value changed.
    bool rampControls(const ControlTargets& goals);
    // Several update steps at once, towards goals read once for all of them: what as many calls of
    // updateStepTowards compute. beginUpdateSteps ramps the control values of the next count steps (at
    // most lowShelfSteps::kMaxSteps) and hands them to the batch; a kernel interpolates and glides
    // (LowShelfSteps.h); finishUpdateSteps takes the results back. False, with nothing done, where the
    // band has no rows of positions: then updateStepsOneByOne.
    bool beginUpdateSteps(const ControlTargets& goals, int count, lowShelfSteps::Batch& batch);
    void finishUpdateSteps(const lowShelfSteps::Batch& batch);
    // working[n] receives the working coefficients after step n, as a row of the batch.
    void updateStepsOneByOne(const ControlTargets& goals, int count,
                             double (*working)[lowShelfSteps::kRowLength]);
    void copyWorkingCoefficients(double* row) const
    {
        using namespace lowShelfSteps;
        row[0] = b[0];
        row[1] = b[1];
        row[2] = b[2];
        row[3] = a[1];
        row[4] = a[2];
        row[kSecondSection - 1] = 1.0;
        row[kSecondSection] = b[3];
        row[kSecondSection + 1] = b[4];
        row[kSecondSection + 2] = b[5];
        row[kSecondSection + 3] = a[4];
        row[kSecondSection + 4] = a[5];
        row[kMixGain] = layout == kLayoutTwoBiquadsMixed ? mixGain : 1.0;
    }
    // The glide of one update step; answers whether any working value moved.
    bool glide();
    // Whether the other channel's filter of the same band, due to step at the same samples, would compute
    // exactly what this one computes: both stand exactly alike (known to, or found so) and read the same
    // targets. Then copyStepResultsTo hands it this one's results instead of computing them again.
    bool computesLike(const CFilter& twin, const ControlTargets& goals, const ControlTargets& twinGoals,
                      bool standingAlike) const;
    void copyStepResultsTo(CFilter& twin) const;
    bool standsLike(const CFilter& other) const;
    void processBiquad(double* samples, int numSamples);
    void processBiquadFirstOrder(double* samples, int numSamples);
    void processTwoBiquadsMixed(double* samples, int numSamples);
    void clearUnusableHistory();

    static_assert(std::atomic<double>::is_always_lock_free, "targets must be lock-free");
};

} // namespace tolvan
