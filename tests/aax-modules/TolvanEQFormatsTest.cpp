// One product, two formats: Tolvan EQ.aaxplugin in ardix-aax-host against the built VST3 EQ in
// ardix-plugin-host, on the same WAV files with the same knob positions. They sound the same; each
// test below names a place where the builds are meant to differ: the high-pass and low-pass off at
// the ends of their ranges, settings that act at once instead of gliding, and the meter's rate.
#include "FormatsTestSupport.h"

#include "MeteringEnvelope.h"
#include "TolvanEQParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace formats;

namespace
{
using namespace TolvanEQParameters;

const std::string kBundle = TOLVAN_EQ_VST3_BUNDLE;

Channels Sine(double hz, size_t frames, float amplitude = 0.5f)
{
    std::vector<float> sine(frames);
    for (size_t n = 0; n < frames; ++n)
        sine[n] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(n) / kRate));
    return {sine, sine};
}

// Settings inside the ranges where both builds run every band the same way: each band alone, then all
// together, in stereo and in mono.
TEST(TolvanEQFormats, SameInputAndSettingsSoundTheSame)
{
    const std::vector<Setting> settings = {
        {kHiPassFreq, 105.0}, {kLowShelfFreq, 66.0},  {kLowShelfGain, 6.0}, {kLowMidFreq, 300.0},
        {kLowMidGain, -9.0},  {kLowMidQ, 1.0},        {kHiMidFreq, 2500.0}, {kHiMidGain, 12.0},
        {kHiMidQ, 3.0},       {kHiShelfFreq, 5000.0}, {kHiShelfGain, -4.0}, {kLowPassFreq, 8200.0},
        {kGain, -6.0}};
    std::vector<std::vector<Setting>> runs;
    for (const Setting& setting : settings)
        runs.push_back({{kHiPassFreq, 36.0}, {kLowPassFreq, 16000.0}, setting});
    runs.push_back(settings);

    const std::string input = TempFile("in.wav");
    testwav::Write(input, aaxtest::Noise(2, 48000));
    const auto stereo = RenderBoth(TolvanEQ(), kBundle, runs, input, "stereo");
    ASSERT_EQ(runs.size(), stereo.size());
    for (size_t run = 0; run < runs.size(); ++run)
    {
        const auto& [aax, vst3] = stereo[run];
        ASSERT_EQ(2u, aax.size());
        ASSERT_EQ(vst3.size(), aax.size());
        ASSERT_EQ(48000u, aax[0].size());
        ASSERT_EQ(vst3[0].size(), aax[0].size());
        EXPECT_LT(MaxDifference(vst3, aax), 1e-5f) << "run " << run;
    }

    const std::string monoInput = TempFile("mono.wav");
    testwav::Write(monoInput, {aaxtest::Noise(2, 48000)[0]});
    const auto mono = RenderBoth(TolvanEQ(), kBundle, {settings}, monoInput, "mono");
    ASSERT_EQ(1u, mono.size());
    ASSERT_EQ(1u, mono[0].first.size());
    ASSERT_EQ(1u, mono[0].second.size());
    EXPECT_LT(MaxDifference(mono[0].second, mono[0].first), 1e-5f);
    EXPECT_LT(MaxDifference(Channels{stereo.back().first[0]}, mono[0].first), 1e-6f);
}

// The AAX high-pass is off at its lowest frequency, 20 Hz, and its low-pass at its highest, 22000 Hz:
// both are there at the defaults. The VST3 high-pass keeps filtering at 20 Hz and its low-pass at
// 22000 Hz filters as at 18 kHz, the highest the band reaches. Just inside the ends the AAX bands are on
// and the two builds sound the same again.
TEST(TolvanEQFormats, DiffersWhereTheAaxHighAndLowPassAreOff)
{
    Channels input = Sine(10.0, 48000);
    input[1] = Sine(20000.0, 48000)[0];
    const std::string file = TempFile("in.wav");
    testwav::Write(file, input);
    const auto outputs =
        RenderBoth(TolvanEQ(), kBundle, {{}, {{kHiPassFreq, 20.1}, {kLowPassFreq, 21990.0}}}, file, "stereo");
    ASSERT_EQ(2u, outputs.size());
    const auto& [aaxAtEnds, vst3AtEnds] = outputs[0];
    const auto& [aaxInside, vst3Inside] = outputs[1];
    ASSERT_EQ(input[0].size(), aaxAtEnds[0].size());
    ASSERT_EQ(input[0].size(), vst3AtEnds[0].size());

    EXPECT_LT(MaxDifference(input, aaxAtEnds), 1e-6f); // AAX: both off, every gain at 0 dB
    const size_t settled = 24000;
    const std::vector<float> vst3Peaks = Peaks(vst3AtEnds, settled);
    EXPECT_LT(vst3Peaks[0], 0.5f * 0.2f); // VST3: the 20 Hz high-pass takes 10 Hz down by more than 14 dB
    EXPECT_LT(vst3Peaks[1], 0.5f * 0.2f); // VST3: the low-pass takes 20 kHz down by more than 14 dB

    EXPECT_LT(MaxDifference(vst3Inside, aaxInside), 1e-5f);
    const std::vector<float> aaxPeaks = Peaks(aaxInside, settled);
    EXPECT_LT(aaxPeaks[0], 0.5f * 0.2f);
    EXPECT_LT(aaxPeaks[1], 0.5f * 0.2f);
}

// A change while the audio runs: the AAX band setters act at once and its output gain moves straight
// at 180 dB/s onto the target; the VST3 bands take the change at their next update step and glide, and
// its gain slews. Both come to the same sound once the change has moved in.
TEST(TolvanEQFormats, ChangesStartAtOnceInAaxAndGlideInVst3)
{
    ModuleHost aax(TolvanEQ().module);
    ASSERT_TRUE(aax.ok()) << aax.error();
    const std::vector<ParameterPair> ids = ParameterPairs(TolvanEQ(), kBundle);
    ASSERT_EQ(13u, ids.size());
    // The same positions for both, as the AAX module converts the plain values.
    const auto position = [&](int index, double plain)
    { return PositionText(PositionOf(aax, index, plain)); };
    std::vector<std::string> vst3Commands;
    const auto vst3Set = [&](int index, double plain) {
        vst3Commands.insert(vst3Commands.end(), {"set", ids[index].vst3Id, position(index, plain)});
    };
    const auto aaxSet = [&](int index, double plain)
    { aax.Set(std::to_string(index), std::stod(position(index, plain))); };

    const Channels first = aaxtest::Noise(2, 300);
    const Channels second = aaxtest::Noise(2, 48000, 0.5f, 2);
    testwav::Write(TempFile("first.wav"), first);
    testwav::Write(TempFile("second.wav"), second);
    vst3Set(kHiPassFreq, 105.0);
    vst3Set(kLowPassFreq, 8200.0);
    vst3Commands.insert(vst3Commands.end(), {"prepare", "48000", "512", "stereo", "float", "process",
                                             TempFile("first.wav"), TempFile("vst3-first.wav")});
    vst3Set(kHiMidGain, 12.0);
    vst3Set(kGain, -6.0);
    vst3Commands.insert(vst3Commands.end(), {"process", TempFile("second.wav"), TempFile("vst3-second.wav")});
    const testtools::ToolRun vst3 = Vst3Host(kBundle, vst3Commands);
    ASSERT_EQ(0, vst3.status) << vst3.out;

    // The AAX side in the host's library, so that the change comes between the same two blocks.
    aaxSet(kHiPassFreq, 105.0);
    aaxSet(kLowPassFreq, 8200.0);
    EXPECT_LT(MaxDifference(testwav::Read(TempFile("vst3-first.wav")), aax.Process(first)), 1e-5f);
    aaxSet(kHiMidGain, 12.0);
    aaxSet(kGain, -6.0);
    const Channels aaxSecond = aax.Process(second);
    const Channels vst3Second = testwav::Read(TempFile("vst3-second.wav"));
    EXPECT_GT(MaxDifference(vst3Second, aaxSecond), 1e-3f);        // while the change moves in
    EXPECT_LT(MaxDifference(vst3Second, aaxSecond, 36000), 1e-5f); // after it has settled in both
}

TEST(TolvanEQFormats, SameParametersWithTheirOwnTexts)
{
    ExpectSameParametersWithTheirOwnTexts(TolvanEQ(), kBundle,
                                          {{"20.0 Hz", "20.0Hz"},
                                           {"120.0 Hz", "120.0Hz"},
                                           {"0.0 dB", "0.0dB"},
                                           {"600.0 Hz", "600.0Hz"},
                                           {"0.0 dB", "0.0dB"},
                                           {"2.333", "2.333"},
                                           {"5000.0 Hz", "5000.0Hz"},
                                           {"0.0 dB", "0.0dB"},
                                           {"2.333", "2.333"},
                                           {"10000 Hz", "10000Hz"},
                                           {"0.0 dB", "0.0dB"},
                                           {"22000 Hz", "22000Hz"},
                                           {"0.0 dB", "0.0dB"}});
}

// The VST3 EQ's bypass also moves its output gain to unity; here the gain is at 0 dB and a band is up.
TEST(TolvanEQFormats, BypassPassesTheInputInBoth)
{
    ExpectBypassPassesTheInputInBoth(TolvanEQ(), kBundle);
}

// The AAX meter ticks every 512 stereo frames (1024 samples over both channels) and goes to the
// controller on the 40 ms "GAIN" message; the VST3 meter ticks every 1025 samples of the block and is
// read by its editor, which no host sees, so its side runs here on the VST3 build's own envelope.
TEST(TolvanEQFormats, MetersTickEvery512FramesInAaxAnd1025InVst3)
{
    ModuleHost module(TolvanEQ().module);
    ASSERT_TRUE(module.ok()) << module.error();
    TappedPair aax(module);
    tolvan::MeteringEnvelope vst3(kRate, kBlock, 2);

    // A full-scale peak in the first frame, then silence up to the tick of each build.
    Channels frames(2, std::vector<float>(1, 1.0f));
    juce::AudioBuffer<double> block(2, 1);
    const auto step = [&](float sample)
    {
        frames[0][0] = frames[1][0] = sample;
        aax.Process(frames);
        block.setSample(0, 0, sample);
        block.setSample(1, 0, sample);
        vst3.process(block);
    };
    const auto aaxMeter = [&]
    {
        aax.AdvanceClock(40.0);
        return aax.messages().back().gain;
    };
    step(1.0f);
    for (int frame = 1; frame < 511; ++frame)
        step(0.0f);
    EXPECT_EQ(0.0, aaxMeter());
    step(0.0f); // frame 512
    EXPECT_EQ(1.0, aaxMeter());
    for (int frame = 512; frame < 1024; ++frame)
        step(0.0f);
    EXPECT_EQ(0.0f, vst3.getLevel()); // nothing published yet
    step(0.0f);                       // sample 1025
    EXPECT_EQ(1.0f, vst3.getLevel());
}
} // namespace
