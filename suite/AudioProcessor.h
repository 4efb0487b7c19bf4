#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace ardixPluginSuite
{
/** A product's DSP engine as the shell drives it: always double precision, always in place.

    The shell makes a new engine whenever rate, block size or channel count could change,
    so these three never change during an engine's life. */
class AudioProcessor
{
public:
    AudioProcessor(double sampleRateToUse, int32_t blockSizeToUse, int32_t numChannelsToUse)
        : sampleRate(sampleRateToUse), blockSize(blockSizeToUse), numChannels(numChannelsToUse)
    {
    }

    virtual ~AudioProcessor() = default;

    /** Audio thread. Never longer than blockSize samples. */
    virtual void process(juce::AudioBuffer<double>& buffer) = 0;
    /** Audio thread, while the host bypass is on. */
    virtual void processBypassed(juce::AudioBuffer<double>& buffer) = 0;

    const double sampleRate;
    const int32_t blockSize;
    const int32_t numChannels;
};
} // namespace ardixPluginSuite
