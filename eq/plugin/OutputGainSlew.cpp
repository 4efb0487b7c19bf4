#include "OutputGainSlew.h"

#include <algorithm>
#include <cmath>

namespace tolvan
{
namespace
{
// A host's rate of 0, a negative or a non-finite one would make the step useless or NaN for good.
double usableRate(double sampleRate)
{
    return std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 44100.0;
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

void OutputGainSlew::process(juce::AudioBuffer<double>& buffer, double targetDecibels)
{
    const auto target =
        std::isfinite(targetDecibels) ? std::max(targetDecibels, floorDecibels) : currentDecibels;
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
        // Silence stays silence, but the level moves on as if the samples had been there.
        const auto distance = std::abs(target - currentDecibels);
        const auto moved = std::min(distance, stepDecibels * numSamples);
        currentDecibels =
            moved >= distance ? target : currentDecibels + std::copysign(moved, target - currentDecibels);
        return;
    }

    // Each sample moves the level one step towards the target; within a step it lands on the target.
    const auto direction = target > currentDecibels ? 1.0 : -1.0;
    const auto stepRatio = std::pow(10.0, direction * stepDecibels * 0.05);
    const auto targetGain = toGain(target);
    auto gain = toGain(currentDecibels);
    auto remaining = std::abs(target - currentDecibels);
    double* const* channels = buffer.getArrayOfWritePointers();

    // The gains of a stretch first (two short recurrences, nothing else in their way), then applied
    // to every channel of the stretch.
    constexpr int stretch = 64;
    double gains[stretch];
    for (int start = 0; start < numSamples; start += stretch)
    {
        const int count = std::min(stretch, numSamples - start);
        for (int i = 0; i < count; ++i)
        {
            if (remaining < stepDecibels)
            {
                remaining = 0.0;
                gain = targetGain;
            }
            else
            {
                remaining -= stepDecibels;
                // Silence at the floor cannot be multiplied back up: leave it by the level itself.
                gain = gain > 0.0 ? gain * stepRatio : toGain(target - direction * remaining);
            }
            gains[i] = gain;
        }
        for (int c = 0; c < numChannels; ++c)
        {
            double* const samples = channels[c] + start;
            for (int i = 0; i < count; ++i)
                samples[i] *= gains[i];
        }
    }
    currentDecibels = remaining == 0.0 ? target : target - direction * remaining;
}
} // namespace tolvan
