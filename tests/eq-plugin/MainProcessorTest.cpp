// tolvan::MainProcessor on the EQ's own parameter tree: settled start, channels, bypass, the output gain,
// the listener, the meter, allocation and automation from another thread.
#include "AllocationCounter.h"
#include "EqParameters.h"
#include "MainProcessor.h"
#include "ParameterTreeOwner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace
{
using tolvan::MainProcessor;

constexpr double rate = 44100.0;
constexpr int blockSize = 512;
// 36 / (0.2 * 44100) = 36 / 8820, about 0.00408 dB per sample, so a 6 dB move takes about 1470
// samples and 18 dB takes 4410.
constexpr double slewPerSample = 36.0 / (0.2 * rate); // dB

using Settings = std::vector<std::pair<const char*, float>>;

// Used on sample ratios. A zero ratio gives -infinity and a negative one gives NaN, so callers
// skip samples near zero.
double decibels(double gain)
{
    return 20.0 * std::log10(gain);
}

// The fixed seed makes each call with the same arguments return the same noise, uniform in [-0.5,
// 0.5) on every channel.
juce::AudioBuffer<double> noise(int numChannels, int numSamples, int seed)
{
    std::mt19937 random(static_cast<unsigned>(seed));
    std::uniform_real_distribution<double> uniform(-0.5, 0.5);
    juce::AudioBuffer<double> buffer(numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(c, i, uniform(random));
    return buffer;
}

// A 1 kHz sine at `rate`, the same on every channel.
juce::AudioBuffer<double> sine(int numChannels, int numSamples, double amplitude)
{
    juce::AudioBuffer<double> buffer(numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(c, i,
                             amplitude * std::sin(juce::MathConstants<double>::twoPi * 1000.0 * i / rate));
    return buffer;
}

// Largest absolute sample difference over a's channels and samples; b must be at least as large.
double largestDifference(const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b)
{
    double largest = 0;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max(largest, std::abs(a.getSample(c, i) - b.getSample(c, i)));
    return largest;
}

class MainProcessorTest : public testing::Test
{
protected:
    /** Every parameter at its default, then the given real values. */
    void apply(const Settings& settings)
    {
        for (auto* parameter : owner.getParameters())
            parameter->setValueNotifyingHost(parameter->getDefaultValue());
        for (const auto& [id, value] : settings)
            set(id, value);
    }

    // A failed ASSERT here returns only from set, not from the calling test, which goes on
    // running.
    void set(const char* id, float realValue)
    {
        auto* parameter = owner.tree.getParameter(id);
        ASSERT_NE(parameter, nullptr) << id;
        parameter->setValueNotifyingHost(parameter->convertTo0to1(realValue));
    }

    std::unique_ptr<MainProcessor> makeEngine(int numChannels = 2)
    {
        return std::make_unique<MainProcessor>(owner.tree, rate, blockSize, numChannels);
    }

    /** Runs `input` through the engine in blocks, as the shell does; returns the output. */
    static juce::AudioBuffer<double> run(MainProcessor& engine, const juce::AudioBuffer<double>& input,
                                         bool bypassed = false)
    {
        // Each block is a view into `output` with no copy of its own, so processing in place fills
        // `output`. For example, 3000 samples run as five blocks of 512 and a last one of 440.
        juce::AudioBuffer<double> output(input);
        for (int start = 0; start < output.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<double> block(output.getArrayOfWritePointers(), output.getNumChannels(), start,
                                            std::min(blockSize, output.getNumSamples() - start));
            if (bypassed)
                engine.processBypassed(block);
            else
                engine.process(block);
        }
        return output;
    }

    testsupport::ParameterTreeOwner owner{tolvan::createParameterLayout()};
};

TEST_F(MainProcessorTest, ANewEngineStartsWhereItsParametersAre)
{
    // A settled engine is time-invariant from its first sample on: its output equals that of an engine
    // that has been running on silence for a while. Neither the 257 samples of silence of bands built
    // from scratch nor a sweep into the settings nor an output gain slewing in may show.
    const Settings cases[] = {
        {},
        {{"lowMidFreq", 1200}, {"lowMidGain", 16}, {"lowMidQ", 4}},
        {{"hiPassFreq", 270}, {"lowPassFreq", 4600}},
        {{"lowShelfFreq", 56}, {"lowShelfGain", -12}},
        {{"hiShelfFreq", 15000}, {"hiShelfGain", 7.3f}, {"hiMidGain", -5}, {"hiMidQ", 0.9f}},
        {{"gain", -18}},
        {{"gain", 6}, {"lowShelfGain", 3}},
    };
    const auto input = noise(2, 3000, 1);
    // 20000 samples of silence before the input, long enough for any start-up transient to have
    // died away in the running engine.
    juce::AudioBuffer<double> silence(2, 20000);
    silence.clear();

    for (size_t c = 0; c < std::size(cases); ++c)
    {
        apply(cases[c]);
        auto fresh = makeEngine();
        const auto first = run(*fresh, input);

        auto running = makeEngine();
        run(*running, silence);
        const auto later = run(*running, input);

        // 1e-12 lets through only rounding differences.
        EXPECT_LT(largestDifference(first, later), 1e-12) << "case " << c;
    }
}

TEST_F(MainProcessorTest, AMonoBufferRunsOnlyTheFirstFilterOfEachBand)
{
    apply({{"lowMidFreq", 300}, {"lowMidGain", 12}, {"hiPassFreq", 95}, {"lowShelfGain", 6}});
    const auto mono = noise(1, 3000, 2);
    const auto next = noise(1, 1000, 3);
    juce::AudioBuffer<double> nextStereo(2, 1000);
    nextStereo.copyFrom(0, 0, next, 0, 0, 1000);
    nextStereo.copyFrom(1, 0, next, 0, 0, 1000);

    // The engine first sees only one channel for 3000 samples, then a stereo block carrying the
    // same signal on both channels.
    auto engine = makeEngine();
    run(*engine, mono);
    const auto output = run(*engine, nextStereo);

    // Channel 0 goes on from the mono run; channel 1's filters never ran and start from rest. A stereo
    // block runs the bands' vector chain, a mono one the filters one by one: they agree to within
    // rounding (the chain regroups sums and may fuse multiply-adds), far below -180 dB.
    auto monoOnly = makeEngine();
    run(*monoOnly, mono);
    const auto continued = run(*monoOnly, next);
    auto fresh = makeEngine();
    const auto fromRest = run(*fresh, next);
    for (int i = 0; i < 1000; ++i)
    {
        // Channel 0 must match an engine that ran the whole signal in mono, and channel 1 must
        // match a fresh engine.
        ASSERT_NEAR(output.getSample(0, i), continued.getSample(0, i), 1e-9) << i;
        ASSERT_NEAR(output.getSample(1, i), fromRest.getSample(0, i), 1e-9) << i;
    }
}

TEST_F(MainProcessorTest, BypassFreezesTheFiltersAndMovesTheOutputGainToUnity)
{
    apply({{"lowMidFreq", 1200}, {"lowMidGain", 16}, {"lowMidQ", 4}, {"lowShelfGain", -10}, {"gain", 6}});
    const auto before = noise(2, 1000, 4);
    const auto during = noise(2, 3000, 5);
    const auto after = noise(2, 3000, 6);
    // ceil(6 / 0.0040816), the samples the output gain needs to slew 6 dB.
    const int slewSamples = static_cast<int>(std::ceil(6.0 / slewPerSample)); // 1470

    auto bypassed = makeEngine();
    run(*bypassed, before);
    const auto passed = run(*bypassed, during, true);
    const auto resumed = run(*bypassed, after);

    auto neverBypassed = makeEngine();
    run(*neverBypassed, before);
    const auto reference = run(*neverBypassed, after);

    for (int i = 0; i < 3000; ++i)
    {
        // The first sample already moves one step down from +6 dB, and the gain then holds at 0
        // dB.
        const double expected = std::max(6.0 - slewPerSample * (i + 1), 0.0);
        for (int c = 0; c < 2; ++c)
        {
            if (i < slewSamples)
            {
                ASSERT_NEAR(decibels(passed.getSample(c, i) / during.getSample(c, i)), expected, 1e-9) << i;
            }
            else
            {
                // Once the gain reaches unity, bypass passes each sample through with its bits
                // unchanged.
                ASSERT_EQ(passed.getSample(c, i), during.getSample(c, i))
                    << "bit-identical at unity, sample " << i;
            }
        }
    }
    // The filters go on exactly where they stopped; only the output gain has to climb back to +6 dB.
    for (int i = 0; i < 3000; ++i)
    {
        // On resuming, the gain climbs back from 0 dB (-6 dB below the reference) and lands after
        // the same number of samples.
        const double expected = std::min(-6.0 + slewPerSample * (i + 1), 0.0);
        for (int c = 0; c < 2; ++c)
        {
            if (i < slewSamples)
            {
                ASSERT_NEAR(decibels(resumed.getSample(c, i) / reference.getSample(c, i)), expected, 1e-9)
                    << i;
            }
            else
            {
                ASSERT_EQ(resumed.getSample(c, i), reference.getSample(c, i)) << i;
            }
        }
    }
}

TEST_F(MainProcessorTest, OnlyBandParametersReachTheFiltersAndTheirValueComesFromTheParameter)
{
    struct Case
    {
        const char* id;
        float newValue;
    };
    // The engine reads the parameter itself, so a value that the parameter does not hold changes nothing.
    const Case cases[] = {
        {"gain", -18}, {"bogus", 5}, {"", 0}, {"HiPassFreq", 300}, {"lowMidGain", 12}, {"hiPassFreq", 300},
    };
    apply({{"lowMidGain", 6}});
    const auto input = noise(2, 4000, 7);
    for (const auto& c : cases)
    {
        auto told = makeEngine();
        auto untold = makeEngine();
        // The told engine is passed a value its parameter does not hold. It must still run exactly
        // like the untold one, because it reads the value from the parameter.
        told->parameterChanged(c.id, c.newValue);
        EXPECT_EQ(largestDifference(run(*told, input), run(*untold, input)), 0.0) << c.id;
    }
}

TEST_F(MainProcessorTest, AGainChangeActsFromTheNextBlock)
{
    apply({});
    const auto input = sine(1, 2 * blockSize, 0.5);
    auto reference = makeEngine(1);
    const auto unchanged = run(*reference, input);

    auto engine = makeEngine(1);
    juce::AudioBuffer<double> first(1, blockSize), second(1, blockSize);
    first.copyFrom(0, 0, input, 0, 0, blockSize);
    second.copyFrom(0, 0, input, 0, blockSize, blockSize);
    engine->process(first);
    set("gain", -18);
    engine->parameterChanged("gain", -18);
    engine->process(second);

    // The block processed before the change is untouched.
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ(first.getSample(0, i), unchanged.getSample(0, i)) << i;
    for (int i = 0; i < blockSize; ++i)
    {
        // Skips samples near the sine's zero crossings, where the ratio of two tiny values would
        // not give a stable dB reading.
        if (std::abs(unchanged.getSample(0, blockSize + i)) > 1e-3)
        {
            ASSERT_NEAR(decibels(second.getSample(0, i) / unchanged.getSample(0, blockSize + i)),
                        -slewPerSample * (i + 1), 1e-9)
                << "the slew starts at the first sample of the block, sample " << i;
        }
    }
}

TEST_F(MainProcessorTest, TheMeterReadsTheOutputOncePer1025Samples)
{
    struct Case
    {
        const char* what;
        float gainDb;
        double amplitude;
        int numChannels;
        bool onlyLastChannel;
        bool bypassed;
        double expectedDb; // the output's peak, give or take the high-pass's overshoot at the onset
    };
    const Case cases[] = {
        {"after the output gain", -18, 1.0, 2, false, false, -18.0},
        {"clamped at full scale", 0, 4.0, 2, false, false, 0.0},
        {"the louder channel", 0, 0.25, 2, true, false, -12.0},
        {"one channel", 0, 0.5, 1, false, false, -6.0},
        {"bypassed, once the gain is at unity", -18, 0.5, 2, false, true, -6.0},
    };
    // The meter maps -60..0 dB onto 0..1, so 0.5 dB is 0.5/60 of the scale. For example, -18 dB
    // reads (-18 + 60) / 60 = 0.7.
    constexpr double meterTolerance = 0.5 / 60; // 0.5 dB
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        apply({{"gain", c.gainDb}});
        auto engine = makeEngine(c.numChannels);
        // 8 * 1025 samples give eight meter ticks.
        auto signal = sine(c.numChannels, 8 * 1025, c.amplitude);
        if (c.onlyLastChannel)
            signal.clear(0, 0, signal.getNumSamples());
        const auto process = [&](int start, int length)
        {
            juce::AudioBuffer<double> block(signal.getArrayOfWritePointers(), c.numChannels, start, length);
            c.bypassed ? engine->processBypassed(block) : engine->process(block);
        };

        process(0, 1024);
        EXPECT_EQ(engine->getMeterLevel(), 0.0f) << "nothing is published before the first tick";
        // One more sample, the 1025th, brings the first tick.
        process(1024, 1);
        // When bypassed, the gain is still slewing from -18 dB at the first tick, so only the
        // final reading is checked. The 4410 samples it needs fit well within the 8200.
        if (!c.bypassed)
        {
            EXPECT_NEAR(engine->getMeterLevel(), (c.expectedDb + 60) / 60, meterTolerance) << "first tick";
            if (c.expectedDb == 0.0)
            {
                // An amplitude of 4 is clamped to exactly 1.0, not just near it.
                EXPECT_EQ(engine->getMeterLevel(), 1.0f);
            }
        }
        // The rest goes in 500-sample blocks, so later ticks fall inside blocks rather than at
        // their edges.
        for (int start = 1025; start < signal.getNumSamples(); start += 500)
            process(start, std::min(500, signal.getNumSamples() - start));
        EXPECT_NEAR(engine->getMeterLevel(), (c.expectedDb + 60) / 60, meterTolerance) << "after eight ticks";
    }
}

TEST_F(MainProcessorTest, ProcessingAndParameterChangesAllocateNothing)
{
    apply({{"lowMidGain", 6}});
    auto engine = makeEngine();
    auto stereo = noise(2, blockSize, 8);
    auto mono = noise(1, blockSize, 9);
    const juce::String ids[] = {"hiPassFreq",  "lowShelfGain", "lowMidQ", "hiMidFreq",
                                "lowPassFreq", "gain",         "x"};
    // One block runs before the count is taken, so only the calls in the loop below are counted.
    engine->process(stereo);

    const auto before = testsupport::allocationCount();
    for (int block = 0; block < 100; ++block)
    {
        for (const auto& id : ids)
            engine->parameterChanged(id, 0.0f);
        engine->process(stereo);
        engine->processBypassed(stereo);
        // A mono buffer on the two-channel engine takes the one-channel path.
        engine->process(mono);
        (void)engine->getMeterLevel();
    }
    EXPECT_EQ(testsupport::allocationCount(), before);
}

TEST_F(MainProcessorTest, AutomationFromAnotherThreadWhileProcessing)
{
    apply({});
    auto engine = makeEngine();
    std::atomic<bool> done{false};
    std::thread automation(
        [&]
        {
            std::mt19937 random(10);
            std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
            const auto& parameters = owner.getParameters();
            // Writes random normalised values to every parameter in turn for as long as the audio
            // loop runs.
            while (!done.load())
                for (auto* parameter : parameters)
                    parameter->setValueNotifyingHost(uniform(random));
        });

    auto block = noise(2, 256, 11);
    bool finite = true;
    for (int i = 0; i < 2000 && finite; ++i)
    {
        auto copy = block;
        // 45 of every 50 blocks are processed and 5 bypassed, so bypass switches back and forth
        // while the automation runs.
        i % 50 < 45 ? engine->process(copy) : engine->processBypassed(copy);
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 256; ++s)
                finite =
                    finite && std::isfinite(copy.getSample(c, s)) && std::abs(copy.getSample(c, s)) < 100.0;
    }
    // Set before join, or the automation loop would never end.
    done = true;
    automation.join();
    EXPECT_TRUE(finite);
}
} // namespace
