#pragma once
// WAV files for the test host: reads 16- and 24-bit PCM and 32-bit float (plain or extensible format),
// writes 32-bit float.

#include <cstdint>
#include <string>
#include <vector>

namespace ardix::aaxhost
{

struct WavAudio
{
    uint32_t sampleRate = 0;
    // One vector per channel, all of the same length.
    std::vector<std::vector<float>> channels;

    size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// False with a message in error for a file that cannot be read or is no WAV this reader knows.
bool ReadWav(const std::string& path, WavAudio& audio, std::string& error);
bool WriteWav(const std::string& path, const WavAudio& audio, std::string& error);

} // namespace ardix::aaxhost
