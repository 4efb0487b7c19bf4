#pragma once

// WAV files in the tests, through the AAX test host's reader and writer (link aax_host): the same code
// that reads the hosts' input files reads the tests' expectations. A file that cannot be read or
// written fails the running test.

#include "WavFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testwav
{
using Channels = std::vector<std::vector<float>>;

// 32-bit float, one channel per vector.
inline void Write(const std::string& path, const Channels& signal, uint32_t sampleRate = 48000)
{
    ardix::aaxhost::WavAudio audio;
    audio.sampleRate = sampleRate;
    audio.channels = signal;
    std::string error;
    if (!ardix::aaxhost::WriteWav(path, audio, error))
        ADD_FAILURE() << error;
}

// Empty when the file cannot be read.
inline Channels Read(const std::string& path)
{
    ardix::aaxhost::WavAudio audio;
    std::string error;
    if (!ardix::aaxhost::ReadWav(path, audio, error))
        ADD_FAILURE() << error;
    return audio.channels;
}
} // namespace testwav
