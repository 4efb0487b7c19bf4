#include "OutputGainSlew.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tolvan
{
namespace
{
// A host's rate of 0, a negative or a non-finite one would make the step useless or NaN for good.
double usableRate(double sampleRate)
{
    return std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 44100.0;
}

// Multiplies the first count samples of every channel by first, first ratio, first ratio^2, ...: four
// interleaved recurrences of ratio^4, so that the multiplications do not wait for each other, applied
// to every channel as they are made rather than stored and read back.
void applyGeometricGains(double* const* channels, int numChannels, int count, double first, double ratio)
{
    const double ratio4 = (ratio * ratio) * (ratio * ratio);
    double gains[4] = {first};
    for (int j = 1; j < 4; ++j)
        gains[j] = gains[j - 1] * ratio;

    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            double* const samples = channels[c] + i;
            for (int j = 0; j < 4; ++j)
                samples[j] *= gains[j];
        }
        for (int j = 0; j < 4; ++j)
            gains[j] *= ratio4;
    }
    for (int c = 0; c < numChannels; ++c)
        for (int j = 0; i + j < count; ++j)
            channels[c][i + j] *= gains[j];
}
} // namespace

OutputGainSlew::OutputGainSlew(double sampleRate, double startDecibels)
    : stepDecibels(decibelsPerSecond / usableRate(sampleRate)),
      currentDecibels(std::max(startDecibels, floorDecibels))
{
}

double OutputGainSlew::toGain(double decibels)
{
    return decibels > floorDecibels ? std::pow(10.0, decibels * 0.05) : 0.0;
}

double OutputGainSlew::usableTarget(double targetDecibels) const
{
    return std::isfinite(targetDecibels) ? std::max(targetDecibels, floorDecibels) : currentDecibels;
}

void OutputGainSlew::moveSilently(double target, int numSamples)
{
    // Silence stays silence, but the level moves on as if the samples had been there.
    const auto distance = std::abs(target - currentDecibels);
    const auto moved = std::min(distance, stepDecibels * numSamples);
    currentDecibels =
        moved >= distance ? target : currentDecibels + std::copysign(moved, target - currentDecibels);
}

OutputGainSlew::Ramp OutputGainSlew::startRamp(double target, int numSamples)
{
    // Each sample moves the level one step towards the target while at least a step remains; then it
    // lands on the target. So the number of moving samples is known ahead, and their gains are a
    // geometric sequence.
    const auto direction = target > currentDecibels ? 1.0 : -1.0;
    const auto stepRatio = std::pow(10.0, direction * stepDecibels * 0.05);
    const auto remaining = std::abs(target - currentDecibels);
    const auto wholeSteps = std::floor(remaining / stepDecibels);
    const int moving = wholeSteps < numSamples ? static_cast<int>(wholeSteps) : numSamples;
    auto firstGain = toGain(currentDecibels) * stepRatio;
    if (firstGain == 0.0 && moving > 0)
        firstGain = toGain(target - direction * (remaining - stepDecibels)); // silence at the floor
    currentDecibels =
        moving < numSamples ? target : target - direction * (remaining - numSamples * stepDecibels);
    return {moving, firstGain, stepRatio, toGain(target)};
}

void OutputGainSlew::process(juce::AudioBuffer<double>& buffer, double targetDecibels)
{
    const auto target = usableTarget(targetDecibels);
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();
    if (numSamples <= 0)
        return;

    if (target == currentDecibels)
    {
        if (target != 0.0)
            buffer.applyGain(toGain(target)); // does nothing to a buffer marked clear
        return;
    }
    if (buffer.hasBeenCleared())
    {
        moveSilently(target, numSamples);
        return;
    }

    const auto ramp = startRamp(target, numSamples);
    double* const* channels = buffer.getArrayOfWritePointers();
    applyGeometricGains(channels, numChannels, ramp.moving, ramp.firstGain, ramp.stepRatio);
    if (ramp.moving < numSamples)
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::multiply(channels[c] + ramp.moving, ramp.targetGain,
                                                  numSamples - ramp.moving);
}

void OutputGainSlew::process(juce::AudioBuffer<double>& buffer, double targetDecibels,
                             MeteringEnvelope& meter)
{
    const auto target = usableTarget(targetDecibels);
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();
    const bool still = target == currentDecibels;
    const auto stillGain = still ? toGain(target) : 0.0; // worked out once for the checks and the scan
    // A clear buffer, and a still gain of exactly 1 or 0, which the gain pass leaves alone or clears:
    // nothing to gain from one pass.
    if (numSamples <= 0 || buffer.hasBeenCleared() || (still && (stillGain == 1.0 || stillGain == 0.0)))
    {
        process(buffer, targetDecibels);
        meter.process(buffer);
        return;
    }

    const auto ramp = still ? Ramp{0, 0.0, 1.0, stillGain} : startRamp(target, numSamples);
    double* const* channels = buffer.getArrayOfWritePointers();

    // Every sample is scaled and measured at once, in stretches up to the meter's ticks.
    const auto scans = MeteringEnvelope::scans();
    GeometricRamp gains(ramp.firstGain, ramp.stepRatio);
    int start = 0;
    while (start < numSamples)
    {
        const auto count = std::min(meter.samplesUntilTick(), numSamples - start);
        const auto ramped = std::clamp(ramp.moving - start, 0, count);
        auto magnitude = scans.rampAndFind(channels, numChannels, start, start + ramped, gains, 0.0);
        for (int c = 0; c < numChannels; ++c)
            magnitude =
                scans.scaleAndFind(channels[c] + start + ramped, count - ramped, ramp.targetGain, magnitude);
        meter.takePeak(magnitude, count);
        start += count;
    }
}
} // namespace tolvan
