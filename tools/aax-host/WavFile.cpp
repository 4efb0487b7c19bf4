/*
 * Reads a RIFF/WAVE file into one float vector per channel, and writes such vectors back as a
 * 32-bit float WAV. ReadWav walks the chunks after the 12-byte RIFF header and keeps the last "fmt
 * " and "data" chunks it meets. It then checks the format against the kinds Sample can decode and
 * de-interleaves the samples frame by frame. WriteWav builds the whole file in memory, a 44-byte
 * header followed by interleaved samples, and writes it in one go. Multi-byte values go through
 * the little-endian helpers whatever the host's byte order.
 */
#include "WavFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace ardix::aaxhost
{
namespace
{
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint32_t Read32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Read16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void Put32(std::vector<char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

void Put16(std::vector<char>& out, uint16_t v)
{
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}

// Decodes one sample to a float in nominal range -1..1. Float samples keep their stored bits.
// Integers are divided by their full scale, so the 16-bit value 0x8000 gives -32768 / 32768 =
// -1.0.
float Sample(const unsigned char* p, uint16_t format, uint16_t bits)
{
    if (format == kFormatFloat)
    {
        const uint32_t raw = Read32(p);
        float value = 0.0f;
        std::memcpy(&value, &raw, sizeof value);
        return value;
    }
    if (bits == 16)
        return static_cast<float>(static_cast<int16_t>(Read16(p))) / 32768.0f;
    // The three bytes go into the top 24 bits, and the arithmetic shift right by 8 carries the
    // sign down: bytes 00 00 80 give 0x80000000 >> 8 = -8388608, which divides to -1.0.
    const int32_t raw =
        static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                             static_cast<uint32_t>(p[2]) << 24) >>
        8;
    return static_cast<float>(raw) / 8388608.0f;
}
} // namespace

bool ReadWav(const std::string& path, WavAudio& audio, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot read " + path;
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    {
        error = path + " is no WAV file";
        return false;
    }

    uint16_t format = 0;
    uint16_t channels = 0;
    uint16_t bits = 0;
    uint32_t rate = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    // Each chunk is an 8-byte header (four-character id, little-endian size) followed by its body;
    // the loop stops when fewer than 8 bytes remain.
    for (size_t pos = 12; pos + 8 <= bytes.size();)
    {
        const unsigned char* chunk = bytes.data() + pos;
        const size_t size = Read32(chunk + 4);
        const size_t available = bytes.size() - pos - 8;
        // A size running past the end of the file is cut to the bytes present, so a truncated data
        // chunk still yields its whole frames.
        const size_t body = size < available ? size : available;
        // A fmt body shorter than 16 bytes is skipped. Offsets from the body start: format tag 0,
        // channels 2, rate 4, bits per sample 14.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && body >= 16)
        {
            format = Read16(chunk + 8);
            channels = Read16(chunk + 10);
            rate = Read32(chunk + 12);
            bits = Read16(chunk + 22);
            // The extensible form carries the actual tag in the first two bytes of its sub-format
            // at body offset 24, which needs a body of at least 26 bytes.
            if (format == kFormatExtensible && body >= 26)
                format = Read16(chunk + 8 + 24);
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            data = chunk + 8;
            dataSize = body;
        }
        // Chunk bodies are padded to an even length, so an odd size skips one byte more.
        pos += 8 + body + (body & 1);
    }

    const bool known =
        (format == kFormatPcm && (bits == 16 || bits == 24)) || (format == kFormatFloat && bits == 32);
    if (!known || channels == 0 || rate == 0)
    {
        error = path + ": only 16/24-bit PCM and 32-bit float WAV files are read";
        return false;
    }
    if (!data)
    {
        error = path + " has no audio data";
        return false;
    }
    // One interleaved frame; trailing bytes that do not fill a frame are dropped, e.g. 10 bytes of
    // 16-bit stereo give 2 frames.
    const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
    const size_t frames = dataSize / frameBytes;
    audio.sampleRate = rate;
    audio.channels.assign(channels, std::vector<float>(frames));
    for (size_t f = 0; f < frames; ++f)
        for (uint16_t c = 0; c < channels; ++c)
            audio.channels[c][f] = Sample(data + f * frameBytes + c * (bits / 8), format, bits);
    return true;
}

bool WriteWav(const std::string& path, const WavAudio& audio, std::string& error)
{
    const auto channels = static_cast<uint16_t>(audio.channels.size());
    const size_t frames = audio.frames();
    const uint32_t dataSize = static_cast<uint32_t>(frames * channels * 4);
    std::vector<char> out;
    out.reserve(44 + dataSize);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data.
    Put32(out, 36 + dataSize);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, kFormatFloat);
    Put16(out, channels);
    Put32(out, audio.sampleRate);
    // Byte rate and block align for 4-byte samples: stereo at 48000 Hz gives 384000 and 8.
    Put32(out, audio.sampleRate * channels * 4);
    Put16(out, static_cast<uint16_t>(channels * 4));
    Put16(out, 32);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataSize);
    for (size_t f = 0; f < frames; ++f)
    {
        for (uint16_t c = 0; c < channels; ++c)
        {
            uint32_t raw = 0;
            std::memcpy(&raw, &audio.channels[c][f], sizeof raw);
            Put32(out, raw);
        }
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file || !file.write(out.data(), static_cast<std::streamsize>(out.size())))
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace ardix::aaxhost
