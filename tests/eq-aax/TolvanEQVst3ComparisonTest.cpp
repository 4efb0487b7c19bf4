// One product, two formats: the AAX EQ against the built VST3 EQ, run by the headless VST3 host on a
// WAV file, for the same input and settings. The two builds' band filters cannot share one binary, so
// the VST3 EQ runs in the host's own process. They sound the same; the tests name each place where the
// two builds differ.
#include "TolvanEQTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

using namespace eqaaxtest;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// 32-bit float WAV files, the format the VST3 host reads and writes.
void WriteWav(const std::string& path, const Channels& signal)
{
    const uint32_t channels = static_cast<uint32_t>(signal.size());
    const uint32_t frames = static_cast<uint32_t>(signal[0].size());
    const uint32_t dataBytes = frames * channels * 4;
    std::ofstream file(path, std::ios::binary);
    const auto put32 = [&](uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&](uint16_t v) { file.write(reinterpret_cast<const char*>(&v), 2); };
    file.write("RIFF", 4);
    put32(36 + dataBytes);
    file.write("WAVEfmt ", 8);
    put32(16);
    put16(3); // IEEE float
    put16(static_cast<uint16_t>(channels));
    put32(static_cast<uint32_t>(kRate));
    put32(static_cast<uint32_t>(kRate) * channels * 4);
    put16(static_cast<uint16_t>(channels * 4));
    put16(32);
    file.write("data", 4);
    put32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
        for (uint32_t c = 0; c < channels; ++c)
            file.write(reinterpret_cast<const char*>(&signal[c][i]), 4);
}

Channels ReadWav(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto get16 = [&](size_t at)
    {
        uint16_t v;
        std::memcpy(&v, bytes.data() + at, 2);
        return v;
    };
    const auto get32 = [&](size_t at)
    {
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    uint16_t channels = 0;
    uint16_t bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = get32(at + 4);
        if (id == "fmt ")
        {
            channels = get16(at + 10);
            bits = get16(at + 22);
        }
        else if (id == "data" && channels > 0 && bits == 32)
        {
            const size_t frames = size / (4u * channels);
            Channels signal(channels, std::vector<float>(frames));
            for (size_t i = 0; i < frames; ++i)
                for (size_t c = 0; c < channels; ++c)
                    std::memcpy(&signal[c][i], bytes.data() + at + 8 + 4 * (i * channels + c), 4);
            return signal;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Runs the VST3 host on the built EQ with the given commands; its standard output.
std::string RunVst3Host(const std::string& commands)
{
    const std::string command = Quoted(VST3_HOST) + " " + Quoted(TOLVAN_EQ_VST3_BUNDLE) + " " + commands;
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        if (pclose(pipe) != 0)
            ADD_FAILURE() << "the VST3 host failed: " << command;
    }
    return output;
}

class TolvanEQVst3ComparisonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(aax.host.Setup(kRate, kBlock));
        // The VST3 parameters in host order carry the same names as the AAX ones; take their ids.
        std::istringstream lines(RunVst3Host("params"));
        std::string line;
        while (std::getline(lines, line) && vst3Ids.size() < params::kNumParams)
        {
            const size_t tab = line.find('\t');
            const std::string name = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
            ASSERT_STREQ(aax.Controller().GetParam(static_cast<int>(vst3Ids.size()))->GetName(),
                         name.c_str());
            vst3Ids.push_back(line.substr(0, tab));
        }
        ASSERT_EQ(static_cast<size_t>(params::kNumParams), vst3Ids.size());
    }

    std::string File(const std::string& name) const
    {
        return ::testing::TempDir() + "tolvan_eq_aax_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
    }

    // The VST3 host command that sets a parameter to a plain value, through the same knob position.
    std::string Vst3Set(int index, double plain)
    {
        char text[64];
        std::snprintf(text, sizeof text, "set %s %.9g ", vst3Ids[static_cast<size_t>(index)].c_str(),
                      aax.Normalized(index, plain));
        return text;
    }

    static float MaxDifference(const Channels& a, const Channels& b, size_t from = 0)
    {
        float worst = 0.0f;
        for (size_t c = 0; c < a.size(); ++c)
            for (size_t i = from; i < a[c].size(); ++i)
                worst = std::max(worst, std::fabs(a[c][i] - b[c][i]));
        return worst;
    }

    EqHost aax;
    std::vector<std::string> vst3Ids;
};

// Settings inside the ranges where both builds run every band the same way: each alone, then all.
TEST_F(TolvanEQVst3ComparisonTest, SameInputAndSettingsSoundTheSame)
{
    const std::vector<std::pair<int, double>> settings = {
        {params::kHiPassFreq, 105.0},   {params::kLowShelfFreq, 66.0}, {params::kLowShelfGain, 6.0},
        {params::kLowMidFreq, 300.0},   {params::kLowMidGain, -9.0},   {params::kLowMidQ, 1.0},
        {params::kHiMidFreq, 2500.0},   {params::kHiMidGain, 12.0},    {params::kHiMidQ, 3.0},
        {params::kHiShelfFreq, 5000.0}, {params::kHiShelfGain, -4.0},  {params::kLowPassFreq, 8200.0},
        {params::kGain, -6.0}};
    std::vector<std::vector<std::pair<int, double>>> runs;
    for (const auto& setting : settings)
        runs.push_back({{params::kHiPassFreq, 36.0}, {params::kLowPassFreq, 16000.0}, setting});
    runs.push_back(settings);

    const Channels input = Noise(2, 48000);
    WriteWav(File("in.wav"), input);
    for (size_t run = 0; run < runs.size(); ++run)
    {
        EqHost fresh;
        ASSERT_TRUE(fresh.host.Setup(kRate, kBlock));
        // Set before the engine is made, so that it starts on them, as the AAX EQ does.
        std::string commands;
        for (const auto& [index, plain] : runs[run])
        {
            commands += Vst3Set(index, plain);
            fresh.Set(index, plain);
        }
        RunVst3Host(commands + "prepare 48000 512 stereo float process " + Quoted(File("in.wav")) + " " +
                    Quoted(File("vst3.wav")));
        const Channels vst3 = ReadWav(File("vst3.wav"));
        ASSERT_EQ(input.size(), vst3.size());
        ASSERT_EQ(input[0].size(), vst3[0].size());
        EXPECT_LT(MaxDifference(vst3, fresh.host.Process(input)), 1e-5f) << "run " << run;
    }
}

// The AAX high-pass is off at 20 Hz and its low-pass at 22000 Hz, the defaults; the VST3 bands keep
// filtering there.
TEST_F(TolvanEQVst3ComparisonTest, DiffersWhereTheAaxHighAndLowPassAreOff)
{
    Channels input = Constant(2, 48000, 0.0f);
    for (size_t i = 0; i < input[0].size(); ++i)
        input[0][i] = input[1][i] =
            static_cast<float>(0.5 * std::sin(2.0 * M_PI * 10.0 * i / kRate)); // 10 Hz
    WriteWav(File("in.wav"), input);
    RunVst3Host("prepare 48000 512 stereo float process " + Quoted(File("in.wav")) + " " +
                Quoted(File("vst3.wav")));
    const Channels vst3 = ReadWav(File("vst3.wav"));
    const Channels output = aax.host.Process(input);
    const auto peak = [](const std::vector<float>& channel)
    {
        float p = 0.0f;
        for (size_t i = channel.size() / 2; i < channel.size(); ++i)
            p = std::max(p, std::fabs(channel[i]));
        return p;
    };
    EXPECT_NEAR(0.5f, peak(output[0]), 0.01f); // AAX: the high-pass is off
    EXPECT_LT(peak(vst3[0]), 0.5f * 0.2f); // VST3: the 20 Hz high-pass takes 10 Hz down by more than 14 dB
}

// A change while the audio runs: the AAX band setters act at once and its output gain snaps within
// 0.1 dB; the VST3 bands take the change at their next update step and its gain glides onto the
// target. Both come to the same sound once the glide is over.
TEST_F(TolvanEQVst3ComparisonTest, ChangesStartAtOnceInAaxAndAtTheNextUpdateInVst3)
{
    std::string commands = Vst3Set(params::kHiPassFreq, 105.0) + Vst3Set(params::kLowPassFreq, 8200.0) +
                           "prepare 48000 512 stereo float ";
    aax.Set(params::kHiPassFreq, 105.0);
    aax.Set(params::kLowPassFreq, 8200.0);
    const Channels first = Noise(2, 300);
    const Channels second = Noise(2, 48000, 0.5f, 2);
    WriteWav(File("first.wav"), first);
    WriteWav(File("second.wav"), second);
    commands += "process " + Quoted(File("first.wav")) + " " + Quoted(File("vst3-first.wav")) + " ";
    commands += Vst3Set(params::kHiMidGain, 12.0) + Vst3Set(params::kGain, -6.0);
    commands += "process " + Quoted(File("second.wav")) + " " + Quoted(File("vst3-second.wav"));
    RunVst3Host(commands);

    EXPECT_LT(MaxDifference(ReadWav(File("vst3-first.wav")), aax.host.Process(first)), 1e-5f);
    aax.Set(params::kHiMidGain, 12.0);
    aax.Set(params::kGain, -6.0);
    const Channels aaxSecond = aax.host.Process(second);
    const Channels vst3Second = ReadWav(File("vst3-second.wav"));
    EXPECT_GT(MaxDifference(vst3Second, aaxSecond), 1e-3f);        // while the change moves in
    EXPECT_LT(MaxDifference(vst3Second, aaxSecond, 36000), 1e-5f); // after it has settled in both
}
} // namespace
