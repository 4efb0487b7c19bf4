// The built Corvane Compressor module: its meters as the "GAIN" message on the module's own timer, and
// its two switches, whose every value lands on off or on alike in the text, the sound and the chunk.
#include "AaxModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace aaxmodule;

namespace
{
constexpr int kAutoRelease = 5;
constexpr int kIoMetering = 7;

TEST(CorvaneCompressorModule, SendsLevelAndGainReductionAsGainEvery40Milliseconds)
{
    ModuleHost module(CORVANE_COMPRESSOR_AAX_MODULE);
    ASSERT_TRUE(module.ok()) << module.error();
    TappedPair pair(module);
    const auto& messages = pair.messages();

    // Before any audio: no level, no gain reduction (1 is none).
    const GainMessage first = pair.FirstMessage();
    EXPECT_TRUE(first.hasGain && first.hasGainReduction);
    EXPECT_EQ(0.0, first.gain);
    EXPECT_EQ(1.0, first.gainReduction);

    // A threshold of -50 dB at 10:1 on a loud programme: the level shows, the gain comes down.
    pair.host().SetParameter(1, 0.0);
    pair.host().SetParameter(2, 0.8);
    const Channels programme = Programme(24000);
    // Whole blocks only: the programme is not a multiple of the block.
    for (size_t start = 0; start + kBlock <= programme[0].size(); start += kBlock)
        pair.Process(Channels{
            std::vector<float>(programme[0].begin() + start, programme[0].begin() + start + kBlock),
            std::vector<float>(programme[1].begin() + start, programme[1].begin() + start + kBlock)});
    pair.AdvanceClock(40.0);
    const GainMessage working = messages.back();
    EXPECT_GT(working.gain, 0.5);
    EXPECT_LT(working.gainReduction, 0.9);

    // Bypassed, the engine stands still and both values repeat.
    pair.host().SetBypass(true);
    pair.Process(Channels(2, std::vector<float>(kBlock, 0.0f)));
    const size_t before = messages.size();
    pair.AdvanceClock(120.0);
    ASSERT_EQ(before + 3, messages.size());
    EXPECT_EQ(working.gain, messages.back().gain);
    EXPECT_EQ(working.gainReduction, messages.back().gainReduction);
}

// The host sees the switches as continuous parameters (as the wrapper mirrors every one), so it may
// send any value. Each lands on its nearest position: the text, the engine and the stored state agree.
TEST(CorvaneCompressorModule, SwitchesTakeAnyHostValueAsOffOrOn)
{
    const std::string input = TempFile("in.wav");
    testwav::Write(input, Programme(24000));
    // A setting where auto release is heard: a deep threshold, a high ratio.
    const std::vector<std::string> setting = {"set", "1", "0.25", "set", "2", "0.8", "set", "4", "0.9"};
    struct Case
    {
        const char* value;
        const char* text;
        double stored;
        const char* sameAs; // the position it must sound like
    };
    for (const Case& c :
         {Case{"0.3", "off", 0.0, "0"}, Case{"0.7", "on", 1.0, "1"}, Case{"0.5", "on", 1.0, "1"}})
    {
        for (int id : {kAutoRelease, kIoMetering})
        {
            const std::string chunk = TempFile("state.chunk");
            const std::string heard = TempFile("heard.wav");
            const std::string expected = TempFile("expected.wav");
            std::vector<std::string> commands = setting;
            commands.insert(commands.end(),
                            {"set", std::to_string(id), c.value, "params", "save-chunk", chunk, "process",
                             input, heard, "prepare", "48000", "512", "stereo"});
            commands.insert(commands.end(), setting.begin(), setting.end());
            commands.insert(commands.end(),
                            {"set", std::to_string(id), c.sameAs, "process", input, expected});
            const testtools::ToolRun run = AaxHost(CORVANE_COMPRESSOR_AAX_MODULE, commands);
            ASSERT_EQ(0, run.status) << run.out;

            EXPECT_EQ(c.text, ParamLines(run.out).at(std::to_string(id)).back()) << id << " at " << c.value;
            EXPECT_EQ(c.stored, ReadAt<double>(ReadBytes(chunk), 36 + 8 * id)) << id << " at " << c.value;
            EXPECT_EQ(testwav::Read(expected), testwav::Read(heard)) << id << " at " << c.value;
        }
    }
}
} // namespace
