#pragma once

#include "IPlugProcessor.h"

#include "CHighShelf.h"
#include "CHighpass.h"
#include "CLowShelf.h"
#include "CLowpass.h"
#include "CParametric.h"
#include "StereoBandChain.h"

#include <atomic>

// The AAX EQ's audio side: six stereo bands, an output gain that moves at most 180 dB a second and a
// peak meter that the 40 ms timer sends to the controller as "GAIN".
class TolvanEQProcessor : public IPlugProcessor<double>
{
public:
    static constexpr double kGainRampDecibelsPerSecond = 180.0;
    static constexpr double kGainSnapDecibels = 0.1;
    static constexpr int32 kMeterTickCalls = 1024; // per sample and channel: 512 stereo frames
    static constexpr double kMeterRelease = 0.075;
    static constexpr double kMeterFloor = 0.0001;
    static constexpr double kMeterRangeDecibels = 60.0;

    TolvanEQProcessor();

    // A new processor as the factory hands it out: one reference, null when memory runs out.
    static Steinberg::FUnknown* createInstance(void* context);

    void OnParamChange(int32_t paramIdx, int32_t sampleOffset) override;
    void OnReset() override;
    // Audio thread.
    void ProcessDoubleReplacing(double** inputs, double** outputs, int32 nFrames) override;
    void OnIdle() override;

    // Any thread: the value the next "GAIN" message carries (1 at 0 dBFS, 0 at -60 dBFS).
    double GetMeterValue() const { return meterValue.load(std::memory_order_relaxed); }

private:
    template <typename Band> using BandPair = Band[2];

    template <typename Band, typename Setter> void SetBoth(BandPair<Band>& band, Setter setter, double value);
    template <typename Function> void ForEachFilter(Function&& function);
    void ProcessBands(double** inputs, int32 nFrames);
    // Writes the inputs times the gain to the outputs, moving the gain over the block; every channel
    // gets the same curve.
    void ApplyOutputGain(double** inputs, double** outputs, int32 nChannels, int32 nFrames);
    // The gain of each of the next `count` samples, moving towards the target.
    void RampGain(double* gains, int32 count);
    void Meter(const double* samples, int32 nFrames);
    void TickMeter();

    BandPair<tolvan::CParametric> lowMid;
    BandPair<tolvan::CParametric> highMid;
    BandPair<tolvan::CLowpass> lowPass;
    BandPair<tolvan::CHighpass> highPass;
    BandPair<tolvan::CHighShelf> highShelf;
    BandPair<tolvan::CLowShelf> lowShelf;
    tolvan::StereoBandChain::Workspace chainWorkspace;
    double gainTarget = 0.0;  // dB
    double gainCurrent = 0.0; // dB
    // The ramp's linear gain, moved by one step's ratio per sample and worked out afresh at every
    // block and snap, so that it never drifts from 10^(gainCurrent / 20).
    double gainFactor = 1.0;
    // The ramp's step in dB and as ratios, for the rate they were worked out for.
    double rampRate = 0.0;
    double rampStep = 0.0;
    double rampUpRatio = 1.0;
    double rampDownRatio = 1.0;
    double meterPeak = 0.0;
    double meterEnvelope = 0.0;
    int32 meterCounter = 0;
    // Written at the audio thread's meter ticks, read by the timer.
    std::atomic<double> meterValue{0.0};
    // Until the first block after a reset there is nothing to glide from: settings land at once.
    bool processedSinceReset = false;
};
