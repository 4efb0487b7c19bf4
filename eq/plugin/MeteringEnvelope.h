#pragma once

#include "AudioProcessor.h"
#include "LargestMagnitude.h"

#include <atomic>

namespace tolvan
{
/** The EQ's output meter: a peak envelope ticking every 1025 samples, published for the editor. */
class MeteringEnvelope : public ardixPluginSuite::AudioProcessor
{
public:
    MeteringEnvelope(double sampleRate, int32_t blockSize, int32_t numChannels);

    /** Audio thread. Reads the buffer, never writes it. */
    void process(juce::AudioBuffer<double>& buffer) override;
    void processBypassed(juce::AudioBuffer<double>& buffer) override { process(buffer); }

    /** Audio thread, for a caller that finds the peaks itself while it writes the samples: how many
        samples the window before the next tick still takes. */
    int32_t samplesUntilTick() const { return samplesPerTick + 1 - tickCounter; }
    /** Audio thread: the next count samples (at most samplesUntilTick()) had this largest magnitude;
        ticks when they fill the window. */
    void takePeak(double magnitude, int32_t count);

    /** Any thread: the last published level, -60..0 dB mapped to 0..1. */
    float getLevel() const;

    static constexpr int32_t samplesPerTick = 1024; // a tick when the counter was at this value
    static constexpr float minimumPeak = 0.001f;    // -60 dB
    static constexpr float maximumPeak = 1.0f;      // 0 dB
    static constexpr float releasePerTick = 0.075f;
    static constexpr float floorDecibels = -128.0f;
    static constexpr float displayMinimumDecibels = -60.0f;

    /** Audio thread: the scans for this block, on the vector code the EQ's filters run. */
    static MagnitudeScans scans();

private:
    void tick();

    int32_t tickCounter = 0;
    float windowPeak = 0.0f;
    float envelope = 0.0f;
    std::atomic<float> level{-1000.0f};
};
} // namespace tolvan
