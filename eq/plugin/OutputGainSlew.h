#pragma once

#include "MeteringEnvelope.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tolvan
{
/** The EQ's output gain: moves towards its target at 36 dB per 0.2 s, in dB steps per sample.

    The level is kept in dB; the per-sample gain follows by one multiplication, so the audio path
    needs no logarithm or power per sample. */
class OutputGainSlew
{
public:
    explicit OutputGainSlew(double sampleRate, double startDecibels = 0.0);

    /** Audio thread: applies the gain to every channel, sample by sample, moving towards targetDecibels. */
    void process(juce::AudioBuffer<double>& buffer, double targetDecibels);
    /** Audio thread: the same, and the meter reads the result, in one pass over the block: the same
        samples and readings as process(buffer, targetDecibels) followed by meter.process(buffer). */
    void process(juce::AudioBuffer<double>& buffer, double targetDecibels, MeteringEnvelope& meter);

    double getCurrentDecibels() const { return currentDecibels; }

    static constexpr double decibelsPerSecond = 36.0 / 0.2;
    static constexpr double floorDecibels = -128.0;

private:
    /** A block's gains: a geometric sequence over the first `moving` samples, then the target's. */
    struct Ramp
    {
        int moving;
        double firstGain;
        double stepRatio;
        double targetGain;
    };

    static double toGain(double decibels);
    double usableTarget(double targetDecibels) const;
    void moveSilently(double target, int numSamples);
    /** Plans the ramp of the next numSamples samples and moves the level to where it ends. */
    Ramp startRamp(double target, int numSamples);

    double stepDecibels;
    double currentDecibels;
};
} // namespace tolvan
