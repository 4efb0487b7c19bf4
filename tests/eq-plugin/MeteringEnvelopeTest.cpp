/*
 * Checks MeteringEnvelope on its own. It publishes nothing before a tick after 1025 samples, then
 * takes the largest magnitude across channels in the window. Between peaks it falls towards a -60
 * dB floor by a fixed share each tick and passes over non-finite samples. Levels read on a 0..1
 * scale, where 0 is -60 dB and 1 is full scale.
 */
#include "MeteringEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using tolvan::MeteringEnvelope;

// Fills every channel with one constant value before a single process call.
void feed(MeteringEnvelope& meter, double value, int numSamples, int numChannels = 2)
{
    juce::AudioBuffer<double> buffer(numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(c, i, value);
    meter.process(buffer);
}

TEST(MeteringEnvelopeTest, ReadsZeroUntilTheFirstTickThenFullScaleAtOnce)
{
    // Here the block size is 512, yet the first tick still waits until sample 1025.
    MeteringEnvelope meter(44100.0, 512, 2);
    EXPECT_EQ(meter.getLevel(), 0.0f);
    feed(meter, -1.0, 1024);
    EXPECT_EQ(meter.getLevel(), 0.0f) << "no tick before sample 1025";
    feed(meter, -1.0, 1);
    EXPECT_EQ(meter.getLevel(), 1.0f) << "negative full scale counts as full scale";
}

TEST(MeteringEnvelopeTest, ReleasesBySevenAndAHalfPercentPerTickDownToMinusSixty)
{
    MeteringEnvelope meter(48000.0, 1025, 1);
    feed(meter, 1.0, 1025, 1);
    double envelope = 1.0;
    for (int tick = 0; tick < 200; ++tick)
    {
        feed(meter, 0.0, 1025, 1);
        // Each tick the envelope covers 7.5 % of its distance to 0.001 (-60 dB). From 1.0, the
        // first tick gives 0.925075, about -0.68 dB, which reads 0.9887.
        envelope = std::max(envelope - 0.075 * (envelope - 0.001), 0.001);
        const double expected = (std::max(20.0 * std::log10(envelope), -60.0) + 60.0) / 60.0;
        ASSERT_NEAR(meter.getLevel(), expected, 1e-4) << "tick " << tick;
    }
    EXPECT_NEAR(meter.getLevel(), 0.0f, 1e-4f) << "silence closes in on the floor and never passes it";
}

TEST(MeteringEnvelopeTest, OneSampleAnywhereInTheWindowIsCaught)
{
    for (int position : {0, 500, 1024})
    {
        MeteringEnvelope meter(44100.0, 1025, 2);
        juce::AudioBuffer<double> buffer(2, 1025);
        buffer.clear();
        buffer.setSample(1, position, 0.5);
        meter.process(buffer);
        // 0.5 is about -6.02 dB, which reads about 0.8997.
        EXPECT_NEAR(meter.getLevel(), (20.0 * std::log10(0.5) + 60.0) / 60.0, 1e-5) << position;
    }
}

TEST(MeteringEnvelopeTest, NonFiniteSamplesAreIgnored)
{
    MeteringEnvelope meter(44100.0, 1025, 1);
    feed(meter, std::numeric_limits<double>::quiet_NaN(), 1025, 1);
    EXPECT_TRUE(std::isfinite(meter.getLevel()));
    feed(meter, 0.25, 1025, 1);
    EXPECT_NEAR(meter.getLevel(), (20.0 * std::log10(0.25) + 60.0) / 60.0, 1e-5);
}
} // namespace
