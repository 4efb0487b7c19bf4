// One product, two formats: Corvane Compressor.aaxplugin in ardix-aax-host against the built VST3
// compressor in ardix-plugin-host, on the same WAV files with the same knob positions. They sound the
// same; the tests name the places where the builds are meant to differ: the meters' rate and rest, and
// the texts of some parameters.
#include "FormatsTestSupport.h"

#include "CComp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace formats;

namespace
{
const std::string kBundle = CORVANE_COMPRESSOR_VST3_BUNDLE;

struct SettingsRun
{
    const char* what;
    std::vector<Setting> settings; // plain values, every one on the VST3 parameters' grid
    bool compresses;
};

// Input gain, threshold, ratio, attack, release, auto release, make-up, I/O metering, blend.
std::vector<Setting> All(const double (&values)[9])
{
    std::vector<Setting> settings;
    for (int i = 0; i < 9; ++i)
        settings.push_back({i, values[i]});
    return settings;
}

TEST(CorvaneCompressorFormats, SameInputAndSettingsSoundTheSame)
{
    const std::vector<SettingsRun> runs = {
        {"defaults", {}, true},
        {"auto release", All({3.0, -30.0, 4.0, 0.25, 0.5, 1.0, 6.0, 0.0, 100.0}), true},
        {"fixed release", All({-2.0, -40.0, 10.0, 0.75, 2.0, 0.0, 12.0, 1.0, 100.0}), true},
        {"half blend", All({0.0, -35.0, 3.0, 0.5, 1.0, 1.0, 4.0, 0.0, 50.0}), true},
        {"dry", All({0.0, -50.0, 50.0, 0.0, 0.1, 1.0, 20.0, 0.0, 0.0}), false},
    };
    std::vector<std::vector<Setting>> settings;
    for (const SettingsRun& run : runs)
        settings.push_back(run.settings);

    const Channels stereo = Programme(48000);
    const Channels mono = {stereo[0]};
    testwav::Write(TempFile("stereo.wav"), stereo);
    testwav::Write(TempFile("mono.wav"), mono);
    for (const char* layout : {"stereo", "mono"})
    {
        const Channels& programme = std::string(layout) == "mono" ? mono : stereo;
        const auto outputs = RenderBoth(CorvaneCompressor(), kBundle, settings,
                                        TempFile(layout + std::string(".wav")), layout);
        ASSERT_EQ(runs.size(), outputs.size());
        for (size_t run = 0; run < runs.size(); ++run)
        {
            const auto& [aax, vst3] = outputs[run];
            ASSERT_EQ(programme.size(), aax.size()) << runs[run].what;
            ASSERT_EQ(vst3.size(), aax.size());
            ASSERT_EQ(programme[0].size(), aax[0].size());
            ASSERT_EQ(programme[0].size(), vst3[0].size());
            EXPECT_LT(MaxDifference(vst3, aax), 2e-6f) << runs[run].what << ", " << layout;
            EXPECT_EQ(runs[run].compresses, MaxDifference(programme, aax) > 0.05f) << runs[run].what;
        }
    }
}

TEST(CorvaneCompressorFormats, SameParametersWithTheirOwnTexts)
{
    ExpectSameParametersWithTheirOwnTexts(CorvaneCompressor(), kBundle,
                                          {{"0.0 dB", "0.0dB"},
                                           {"-10.0 dB", "-10.0dB"},
                                           {"1.50", "1.5:1"},
                                           {"0.50 s", "0.50s"},
                                           {"1.00 s", "1.00s"},
                                           {"on", "on"},
                                           {"0.00 dB", "0.00dB"},
                                           {"off", "Input"},
                                           {"100", "100%"}});
}

TEST(CorvaneCompressorFormats, BypassPassesTheInputInBoth)
{
    ExpectBypassPassesTheInputInBoth(CorvaneCompressor(), kBundle);
}

// The AAX engine ticks its meters every 512 samples and starts with its gain reduction at rest (1), and
// they reach the controller on the 40 ms "GAIN" message; the VST3 engine ticks every 1024 and starts at
// 0, and its meters are read by its editor, which no host sees, so that side runs here on the VST3
// build's own engine.
TEST(CorvaneCompressorFormats, MetersTickEvery512SamplesInAaxAnd1024InVst3)
{
    ModuleHost module(CorvaneCompressor().module);
    ASSERT_TRUE(module.ok()) << module.error();
    TappedPair aax(module);
    corvane::CComp vst3(corvane::CComp::Deliverable::vst3);
    vst3.setSampleRate(kRate);

    aax.AdvanceClock(40.0);
    EXPECT_EQ(1.0, aax.messages().back().gainReduction);
    EXPECT_EQ(0.0, vst3.getGainReductionMeter());

    const Channels programme = Programme(1024);
    const auto run = [&](size_t from, size_t count)
    {
        Channels block(2);
        std::vector<double> left(programme[0].begin() + from, programme[0].begin() + from + count);
        std::vector<double> right(programme[1].begin() + from, programme[1].begin() + from + count);
        for (size_t c = 0; c < 2; ++c)
            block[c].assign(programme[c].begin() + from, programme[c].begin() + from + count);
        aax.Process(block);
        double* channels[] = {left.data(), right.data()};
        vst3.process(channels, nullptr, static_cast<int>(count));
        aax.AdvanceClock(40.0);
        return aax.messages().back().gain;
    };
    EXPECT_EQ(0.0, run(0, 511));
    EXPECT_GT(run(511, 1), 0.0); // the AAX level, at its 512th sample
    EXPECT_EQ(0.0, vst3.getLevelMeter());
    run(512, 511);
    EXPECT_EQ(0.0, vst3.getLevelMeter());
    run(1023, 1);
    EXPECT_GT(vst3.getLevelMeter(), 0.0); // the VST3 level, at its 1024th sample
}
} // namespace
