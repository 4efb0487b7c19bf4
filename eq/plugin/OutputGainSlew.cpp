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

// first, first ratio, first ratio^2, ... as four interleaved recurrences of ratio^4, so that the
// multiplications do not wait for each other; each fill goes on where the last one ended.
class GeometricSequence
{
public:
    GeometricSequence(double first, double ratio) : ratio4((ratio * ratio) * (ratio * ratio))
    {
        lanes[0] = first;
        for (int j = 1; j < 4; ++j)
            lanes[j] = lanes[j - 1] * ratio;
    }

    void fill(double* values, int count)
    {
        int i = 0;
        for (; i + 4 <= count; i += 4)
            for (int j = 0; j < 4; ++j)
            {
                values[i + j] = lanes[j];
                lanes[j] *= ratio4;
            }
        const int rest = count - i;
        if (rest <= 0)
            return;
        // The lanes, then the four values after them: lane j goes on with the value `rest` places on.
        double ahead[8];
        for (int j = 0; j < 4; ++j)
        {
            ahead[j] = lanes[j];
            ahead[j + 4] = lanes[j] * ratio4;
        }
        for (int j = 0; j < rest; ++j)
            values[i + j] = ahead[j];
        for (int j = 0; j < 4; ++j)
            lanes[j] = ahead[j + rest];
    }

private:
    double lanes[4];
    double ratio4;
};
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

    // Each sample moves the level one step towards the target while at least a step remains; then it
    // lands on the target. So the number of moving samples is known ahead, and their gains are a
    // geometric sequence.
    const auto direction = target > currentDecibels ? 1.0 : -1.0;
    const auto stepRatio = std::pow(10.0, direction * stepDecibels * 0.05);
    const auto remaining = std::abs(target - currentDecibels);
    const auto wholeSteps = std::floor(remaining / stepDecibels);
    const int moving = wholeSteps < numSamples ? static_cast<int>(wholeSteps) : numSamples;
    const auto targetGain = toGain(target);
    auto firstGain = toGain(currentDecibels) * stepRatio;
    if (firstGain == 0.0 && moving > 0)
        firstGain = toGain(target - direction * (remaining - stepDecibels)); // silence at the floor
    GeometricSequence rampGains(firstGain, stepRatio);
    double* const* channels = buffer.getArrayOfWritePointers();

    // The gains of a stretch first, then applied to every channel of the stretch.
    constexpr int stretch = 64;
    double gains[stretch];
    for (int start = 0; start < numSamples; start += stretch)
    {
        const int count = std::min(stretch, numSamples - start);
        const int ramping = std::clamp(moving - start, 0, count);
        rampGains.fill(gains, ramping);
        std::fill(gains + ramping, gains + count, targetGain);
        for (int c = 0; c < numChannels; ++c)
        {
            double* const samples = channels[c] + start;
            for (int i = 0; i < count; ++i)
                samples[i] *= gains[i];
        }
    }
    currentDecibels =
        moving < numSamples ? target : target - direction * (remaining - numSamples * stepDecibels);
}
} // namespace tolvan
