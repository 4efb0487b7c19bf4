/*
 * Turns samples into a meter level. Each window of 1025 samples gives one peak, clamped to -60..0
 * dB. An envelope with instant attack and slow release follows those peaks. Each tick stores the
 * envelope in dB in an atomic that the editor reads.
 */
#include "MeteringEnvelope.h"

#include "StereoBandChain.h"

#include <algorithm>
#include <cmath>

namespace tolvan
{
MeteringEnvelope::MeteringEnvelope(double sampleRate, int32_t blockSize, int32_t numChannels)
    : AudioProcessor(sampleRate, blockSize, numChannels)
{
}

void MeteringEnvelope::process(juce::AudioBuffer<double>& buffer)
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();
    // A buffer marked clear is not read. Its stretches count as magnitude 0, which takePeak clamps
    // to the -60 dB floor, and they still advance the ticks.
    const bool isClear = buffer.hasBeenCleared();
    const double* const* channels = buffer.getArrayOfReadPointers();

    const auto scan = scans().find;
    int start = 0;
    while (start < numSamples)
    {
        const auto count = std::min(samplesUntilTick(), numSamples - start);
        double magnitude = 0.0;
        if (!isClear)
            for (int c = 0; c < numChannels; ++c)
                magnitude = scan(channels[c] + start, count, magnitude);
        takePeak(magnitude, count);
        start += count;
    }
}

void MeteringEnvelope::takePeak(double magnitude, int32_t count)
{
    // Clamping is monotonic, so the largest clamped magnitude of a stretch is the clamped largest
    // magnitude: the window peak is taken once per stretch up to the next tick.
    const auto peak = std::clamp(static_cast<float>(magnitude), minimumPeak, maximumPeak);
    if (peak > windowPeak)
        windowPeak = peak;

    tickCounter += count;
    // Ticks once the counter passes 1024, so each window holds 1025 samples, which matches
    // samplesUntilTick's 1025 minus the counter.
    if (tickCounter > samplesPerTick)
        tick();
}

MagnitudeScans MeteringEnvelope::scans()
{
    return magnitudeScans(StereoBandChain::instructionSet() != StereoBandChain::InstructionSet::sse2);
}

void MeteringEnvelope::tick()
{
    if (windowPeak >= envelope)
        envelope = windowPeak;
    else
        envelope = std::max(envelope - releasePerTick * (envelope - windowPeak), minimumPeak);

    const auto decibels =
        envelope > 0.0f ? std::max(20.0f * std::log10(envelope), floorDecibels) : floorDecibels;
    level.store(decibels);
    tickCounter = 0;
    windowPeak = 0.0f;
}

float MeteringEnvelope::getLevel() const
{
    const auto decibels = std::clamp(level.load(), displayMinimumDecibels, 0.0f);
    // For example, -30 dB maps to 0.5, and the initial -1000 dB clamps to -60 and maps to 0.
    return (decibels - displayMinimumDecibels) / -displayMinimumDecibels;
}
} // namespace tolvan
