// The built Tolvan EQ module's meter: the "GAIN" message its processor sends the controller on the
// module's own timer, on a fake clock.
#include "AaxModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace aaxmodule;

namespace
{
Channels Silence(size_t frames)
{
    return Channels(2, std::vector<float>(frames, 0.0f));
}

TEST(TolvanEQModule, SendsItsMeterAsGainEvery40Milliseconds)
{
    ModuleHost module(TOLVAN_EQ_AAX_MODULE);
    ASSERT_TRUE(module.ok()) << module.error();
    TappedPair pair(module);
    const auto& messages = pair.messages();

    // Before any audio, on the clock alone: one message per 40 ms, the meter at 0.
    pair.FirstMessage();
    pair.AdvanceClock(80.0);
    ASSERT_EQ(3u, messages.size());
    for (const GainMessage& message : messages)
    {
        EXPECT_TRUE(message.hasGain);
        EXPECT_EQ(0.0, message.gain);
        EXPECT_FALSE(message.hasGainReduction); // the compressor's alone
    }

    // The meter moves every 512 stereo frames: silence takes it to its floor, -60 dB below the
    // floor's 0 on the scale, which reads -1/3.
    const auto gainAfter = [&](const Channels& block)
    {
        pair.Process(block);
        pair.AdvanceClock(40.0);
        return messages.back().gain;
    };
    EXPECT_EQ(0.0, gainAfter(Silence(511)));
    EXPECT_NEAR(-1.0 / 3.0, gainAfter(Silence(1)), 1e-12);

    // A full-scale peak reads 1, whichever its sign; then each silent window falls by 7.5 %.
    Channels negativePeak = Silence(512);
    negativePeak[1][100] = -1.0f;
    EXPECT_NEAR(1.0, gainAfter(negativePeak), 1e-12);
    EXPECT_NEAR(20.0 * std::log10(0.925) / 60.0 + 1.0, gainAfter(Silence(512)), 1e-12);

    // Bypassed, the processor stands still and keeps sending its last value.
    const double last = messages.back().gain;
    pair.host().SetBypass(true);
    Channels loud = Silence(2048);
    loud[0].assign(2048, 0.5f);
    EXPECT_EQ(last, gainAfter(loud));
    const size_t before = messages.size();
    pair.AdvanceClock(120.0);
    EXPECT_EQ(before + 3, messages.size());
    for (size_t i = before; i < messages.size(); ++i)
        EXPECT_EQ(last, messages[i].gain);
}
} // namespace
