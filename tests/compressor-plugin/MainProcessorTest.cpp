/*
 * Drives MainProcessor, which stands between the parameter tree and the CComp engine, on double
 * buffers. The fixture owns a CompressorTree: settings made with owner.set before make() reach a
 * processor when it is built, and later ones reach it while it runs. The tests compare the
 * processor's output and its two meters with an engine set by hand and with itself under other
 * block sizes, layouts and bypass. They also check exact silence, recovery from non-finite input,
 * parameter changes from another thread and processing without allocation. At rest the level meter
 * reads 0 and the gain reduction meter reads 1.
 */
#include "AllocationCounter.h"
#include "CComp.h"
#include "CompressorTree.h"
#include "MainProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>

namespace
{
using corvane::CComp;
using corvane::MainProcessor;
namespace id = corvane::ParameterIds;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// Stereo programme whose level swings through and above the default threshold.
juce::AudioBuffer<double> programme(int numChannels, int numSamples, int offset = 0)
{
    // The envelope swings between 0.1 and 1.0 three times a second. The left channel is 220 Hz at
    // that envelope; the right is 331 Hz at 0.8 of it with a phase of 0.7 rad, so the two channels
    // differ.
    juce::AudioBuffer<double> buffer(numChannels, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        // n counts from the start of the programme, so block b built with offset b * kBlock
        // continues the previous block without a jump.
        const double n = i + offset;
        const double envelope = 0.55 + 0.45 * std::sin(2.0 * M_PI * 3.0 * n / kRate);
        buffer.setSample(0, i, envelope * std::sin(2.0 * M_PI * 220.0 * n / kRate));
        if (numChannels > 1)
            buffer.setSample(1, i, 0.8 * envelope * std::sin(2.0 * M_PI * 331.0 * n / kRate + 0.7));
    }
    return buffer;
}

juce::AudioBuffer<double> constant(int numChannels, int numSamples, double value)
{
    juce::AudioBuffer<double> buffer(numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(c), value, numSamples);
    return buffer;
}

bool bitIdentical(const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b)
{
    // Buffers of different shape count as different before any bytes are compared.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp(a.getReadPointer(c), b.getReadPointer(c), sizeof(double) * a.getNumSamples()) != 0)
            return false;
    return true;
}

double maxDifference(const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b,
                     int channelOfB = -1)
{
    // With channelOfB at -1, channels are compared pairwise; otherwise every channel of a is
    // compared with that single channel of b. b needs at least a's samples.
    double worst = 0.0;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max(worst,
                             std::abs(a.getSample(c, i) - b.getSample(channelOfB < 0 ? c : channelOfB, i)));
    return worst;
}

bool allFinite(const juce::AudioBuffer<double>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(buffer.getSample(c, i)))
                return false;
    return true;
}

float clampedMeter(double value)
{
    // Brings an engine meter reading to a float in 0..1, the form in which Run stores the
    // processor's meters, before the two are compared.
    return std::clamp(static_cast<float>(value), 0.0f, 1.0f);
}

class MainProcessorTest : public testing::Test
{
protected:
    // Builds a processor on the fixture's tree with the current settings; prepared sizes of 0 and
    // 1 are also used, by the slicing test.
    std::unique_ptr<MainProcessor> make(int blockSize = kBlock, int numChannels = 2,
                                        double sampleRate = kRate)
    {
        return std::make_unique<MainProcessor>(owner.tree, sampleRate, blockSize, numChannels);
    }

    CompressorTree owner;
};

// An engine set the way the parameter set's defaults should reach it, but with the fixed release, so
// that the release time is heard.
void setDefaultsWithFixedRelease(CComp& engine)
{
    // The tree defaults to auto release on. Both sides run with it off (the processor because its
    // tree sets autoRelease to 0), so the fixed 1 s release shapes the sound. A blend of 1.0 is
    // the engine's form of 100%.
    engine.setSampleRate(kRate);
    engine.setInputGain(0.0);
    engine.setRatio(1.5);
    engine.setThreshold(-10.0);
    engine.setAutoRelease(false);
    engine.setAttack(0.5);
    engine.setRelease(1.0);
    engine.setOutputMetering(false);
    engine.setMakeUpGain(0.0);
    engine.setBlend(1.0);
}

// One parameter at a non-default real value, paired with the engine call it must become; blend 50
// must arrive as 0.5 and the metering switch as a bool.
struct Mapping
{
    const char* id;
    float value;                              // real, as the editor or the host sets it
    std::function<void(CComp&)> engineSetter; // what the engine should be told
};

// Every parameter reaches its own engine setter in the engine's units, at construction and when it
// changes later; the processor then sounds and meters like an engine set by hand.
TEST_F(MainProcessorTest, ParametersReachTheEngineInItsUnits)
{
    const Mapping mappings[] = {
        {id::inputGain, 6.0f, [](CComp& e) { e.setInputGain(6.0); }},
        {id::threshold, -30.0f, [](CComp& e) { e.setThreshold(-30.0); }},
        {id::ratio, 4.0f, [](CComp& e) { e.setRatio(4.0); }},
        {id::attack, 0.25f, [](CComp& e) { e.setAttack(0.25); }},
        {id::release, 2.5f, [](CComp& e) { e.setRelease(2.5); }},
        {id::autoRelease, 1.0f, [](CComp& e) { e.setAutoRelease(true); }},
        {id::makeUpGain, 6.0f, [](CComp& e) { e.setMakeUpGain(6.0); }},
        {id::ioMetering, 1.0f, [](CComp& e) { e.setOutputMetering(true); }},
        {id::blend, 50.0f, [](CComp& e) { e.setBlend(0.5); }},
    };
    // 48 blocks of 512 samples make about 0.51 s, long enough for attack and release to act on the
    // programme.
    constexpr int numBlocks = 48;

    struct Run
    {
        juce::AudioBuffer<double> output{2, numBlocks* kBlock};
        float level = 0.0f;
        float gainReduction = 0.0f;
    };
    // changeAt < 0: set before the processor is made; otherwise before that block.
    const auto runProcessor = [&](const Mapping* mapping, int changeAt)
    {
        // Each run builds its own tree, separate from the fixture's, so no mapping leaves settings
        // behind for the next.
        CompressorTree tree;
        tree.set(id::autoRelease, 0.0f);
        if (mapping != nullptr && changeAt < 0)
            tree.set(mapping->id, mapping->value);
        MainProcessor processor(tree.tree, kRate, kBlock, 2);
        Run run;
        for (int b = 0; b < numBlocks; ++b)
        {
            // With changeAt 5, the change lands between blocks 4 and 5, at the same sample on both
            // sides.
            if (mapping != nullptr && b == changeAt)
                tree.set(mapping->id, mapping->value);
            auto block = programme(2, kBlock, b * kBlock);
            processor.process(block);
            for (int c = 0; c < 2; ++c)
                run.output.copyFrom(c, b * kBlock, block, c, 0, kBlock);
        }
        run.level = processor.getLevelMeter();
        run.gainReduction = processor.getGainReductionMeter();
        return run;
    };
    const auto runEngine = [&](const Mapping& mapping, int changeAt)
    {
        CComp engine(CComp::Deliverable::vst3);
        setDefaultsWithFixedRelease(engine);
        // Settings made before settle() on the engine match settings made before the processor is
        // constructed.
        if (changeAt < 0)
            mapping.engineSetter(engine);
        engine.settle();
        Run run;
        for (int b = 0; b < numBlocks; ++b)
        {
            if (b == changeAt)
                mapping.engineSetter(engine);
            auto block = programme(2, kBlock, b * kBlock);
            // The engine works on the block's channel pointers in place, which is why the block
            // itself is copied out afterwards.
            engine.process(block.getArrayOfWritePointers(), nullptr, kBlock);
            for (int c = 0; c < 2; ++c)
                run.output.copyFrom(c, b * kBlock, block, c, 0, kBlock);
        }
        run.level = clampedMeter(engine.getLevelMeter());
        run.gainReduction = clampedMeter(engine.getGainReductionMeter());
        return run;
    };

    // A run at defaults is the baseline that every mapping must move away from.
    const auto atDefaults = runProcessor(nullptr, -1);
    for (const auto& mapping : mappings)
    {
        for (int changeAt : {-1, 5})
        {
            SCOPED_TRACE(juce::String(mapping.id) + (changeAt < 0 ? " at construction" : " while running"));
            const auto actual = runProcessor(&mapping, changeAt);
            const auto expected = runEngine(mapping, changeAt);
            // Float parameter values differ from the engine's doubles in the eighth digit at most.
            EXPECT_LT(maxDifference(actual.output, expected.output), 1e-6);
            EXPECT_NEAR(actual.level, expected.level, 1e-6f);
            EXPECT_NEAR(actual.gainReduction, expected.gainReduction, 1e-6f);

            // The engine comparison alone would pass a setting that had no effect. This requires a
            // change above 1e-3 in the output or in the level meter, which covers the metering
            // switch, since that setting may alter only what the meter reads.
            const bool changedSomething = maxDifference(actual.output, atDefaults.output) > 1e-3 ||
                                          std::abs(actual.level - atDefaults.level) > 1e-3f;
            EXPECT_TRUE(changedSomething) << "the setting must be audible or visible on the meter";
        }
    }
}

// Absolute levels on a steady DC of 1.0 at the default curve (-10 dB, 1.5:1, -6.26 dB).
TEST_F(MainProcessorTest, BlendAndMakeUpMixTheCompressedSignal)
{
    struct Case
    {
        float blend;
        float makeUpGain;
        double expected;
    };
    // Worked values: fully wet gives 0.48651, the -6.26 dB curve. A 50% blend averages it with the
    // dry 1.0 to give 0.74326, and 6 dB of make-up multiplies it by 1.99526 to give 0.97072. At 0%
    // only the dry signal remains, so make-up does not reach it.
    const Case cases[] = {
        {100.0f, 0.0f, 0.48651}, {50.0f, 0.0f, 0.74326}, {100.0f, 6.0f, 0.97072}, {0.0f, 6.0f, 1.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.blend) + "% " + juce::String(c.makeUpGain) + " dB");
        // owner keeps these values across cases, so both are set in every case.
        owner.set(id::blend, c.blend);
        owner.set(id::makeUpGain, c.makeUpGain);
        auto processor = make();
        auto block = constant(2, kBlock, 1.0);
        for (int b = 0; b < 100; ++b) // about a second
        {
            // Each block is refilled with fresh DC because process works in place.
            block = constant(2, kBlock, 1.0);
            processor->process(block);
        }
        // Read at the last sample, within 2e-4 of the worked values.
        EXPECT_NEAR(block.getSample(0, kBlock - 1), c.expected, 2e-4);
        EXPECT_EQ(block.getSample(0, kBlock - 1), block.getSample(1, kBlock - 1));
    }
}

// A new processor (one per prepareToPlay) starts at its parameters' gains and blend, not at 0 dB and 50 %.
TEST_F(MainProcessorTest, StartsSettledAtTheParameterValues)
{
    struct Case
    {
        float inputGain;
        float makeUpGain;
        float blend;
    };
    const Case cases[] = {{0.0f, 0.0f, 100.0f},   {6.0f, 0.0f, 100.0f}, {0.0f, 12.0f, 100.0f},
                          {-6.0f, 20.0f, 100.0f}, {0.0f, 0.0f, 30.0f},  {6.0f, 6.0f, 0.0f},
                          {18.0f, 40.0f, 75.0f}};
    constexpr double quiet = 0.01; // -40 dBFS: below the curve's knee even at +18 dB of input gain
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.inputGain) + " dB in, " + juce::String(c.makeUpGain) + " dB make-up, " +
                     juce::String(c.blend) + "%");
        owner.set(id::inputGain, c.inputGain);
        owner.set(id::makeUpGain, c.makeUpGain);
        owner.set(id::blend, c.blend);
        auto processor = make();

        // The expected gain without compression: the wet part carries input and make-up gain, and
        // the dry part passes at unity. For 6 dB in, 6 dB make-up and 0% blend it is 1; for 6 dB
        // in at 100% it is about 1.995.
        const double wet = c.blend / 100.0;
        const double gain = wet * juce::Decibels::decibelsToGain(static_cast<double>(c.inputGain)) *
                                juce::Decibels::decibelsToGain(static_cast<double>(c.makeUpGain)) +
                            (1.0 - wet);
        for (int b = 0; b < 4; ++b)
        {
            auto block = constant(2, kBlock, quiet);
            processor->process(block);
            // Checks every 73rd sample from the very first block, so a ramp from 0 dB or from a
            // 50% blend would already show at sample 0.
            for (int i = 0; i < kBlock; i += 73)
                ASSERT_NEAR(block.getSample(0, i), quiet * gain, quiet * gain * 1e-6)
                    << "block " << b << ", " << i;
        }
    }
}

TEST_F(MainProcessorTest, BypassedBlocksComeBackBitForBitAndMetersReadNothing)
{
    // Heavy compression makes processed blocks differ clearly from bypassed ones.
    owner.set(id::threshold, -40.0f);
    owner.set(id::ratio, 10.0f);
    owner.set(id::makeUpGain, 10.0f);
    for (int channels : {1, 2})
    {
        // 3 * 512 + 17 = 1553 samples, so bypass is also tried on a block longer than the prepared
        // size.
        for (int length : {kBlock, 3 * kBlock + 17})
        {
            SCOPED_TRACE(juce::String(channels) + " channels, " + juce::String(length) + " samples");
            auto processor = make(kBlock, channels);
            for (int b = 0; b < 8; ++b)
            {
                auto block = programme(channels, kBlock, b * kBlock);
                processor->process(block);
            }
            // Preconditions: the meters must have moved away from rest, or their reset by the
            // bypass would prove nothing.
            ASSERT_GT(processor->getLevelMeter(), 0.5f);
            ASSERT_LT(processor->getGainReductionMeter(), 0.9f);

            const auto input = programme(channels, length, 8 * kBlock);
            auto block = input;
            processor->processBypassed(block);
            EXPECT_TRUE(bitIdentical(block, input));
            // A bypassed block puts both meters back at rest.
            EXPECT_EQ(processor->getLevelMeter(), 0.0f);
            EXPECT_EQ(processor->getGainReductionMeter(), 1.0f);

            // The block still holds the input, so processing it now must change it by more than
            // 0.1.
            processor->process(block);
            EXPECT_GT(maxDifference(block, input), 0.1) << "compresses again once the bypass is off";
        }
    }
}

// The detector of a mono block sees the one channel, exactly as it sees a pair of equal channels.
TEST_F(MainProcessorTest, MonoBlockRunsAsDualMono)
{
    // At -30 dB and 4:1, the programme, which peaks at 1, sits well above the threshold, so the
    // detector's input shapes the output.
    owner.set(id::threshold, -30.0f);
    owner.set(id::ratio, 4.0f);
    auto mono = make(kBlock, 1);
    auto stereo = make(kBlock, 2);
    for (int b = 0; b < 40; ++b)
    {
        auto monoBlock = programme(1, kBlock, b * kBlock);
        juce::AudioBuffer<double> stereoBlock(2, kBlock);
        stereoBlock.copyFrom(0, 0, monoBlock, 0, 0, kBlock);
        stereoBlock.copyFrom(1, 0, monoBlock, 0, 0, kBlock);
        mono->process(monoBlock);
        stereo->process(stereoBlock);
        ASSERT_EQ(monoBlock.getNumChannels(), 1);
        // Each channel of the stereo output must equal the mono output exactly, not merely come
        // close.
        ASSERT_EQ(maxDifference(monoBlock, stereoBlock, 0), 0.0) << "block " << b;
        ASSERT_EQ(maxDifference(monoBlock, stereoBlock, 1), 0.0) << "block " << b;
        ASSERT_EQ(mono->getLevelMeter(), stereo->getLevelMeter());
        ASSERT_EQ(mono->getGainReductionMeter(), stereo->getGainReductionMeter());
    }
}

// Blocks longer than the prepared size go through in slices and sound as if the processor had been
// prepared for them.
TEST_F(MainProcessorTest, LongBlocksAreProcessedInSlices)
{
    owner.set(id::threshold, -30.0f);
    owner.set(id::ratio, 4.0f);
    struct Case
    {
        int preparedSize;
        int hostBlock;
    };
    // Covers a prepared size of 0 and sizes that do not divide the host block; 1024 samples in
    // slices of 100, for example, ends with a slice of 24.
    const Case cases[] = {{64, 1000}, {512, 4096}, {100, 1024}, {1, 37}, {0, 300}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.hostBlock) + " samples after preparing " + juce::String(c.preparedSize));
        auto sliced = make(c.preparedSize);
        // Prepared for 4096, the largest host block here, so the reference handles each block in
        // one piece.
        auto whole = make(4096);
        for (int b = 0; b < 4; ++b)
        {
            auto slicedBlock = programme(2, c.hostBlock, b * c.hostBlock);
            auto wholeBlock = slicedBlock;
            sliced->process(slicedBlock);
            whole->process(wholeBlock);
            ASSERT_TRUE(bitIdentical(slicedBlock, wholeBlock)) << "block " << b;
            ASSERT_EQ(sliced->getLevelMeter(), whole->getLevelMeter());
            ASSERT_EQ(sliced->getGainReductionMeter(), whole->getGainReductionMeter());
        }
    }
}

// Runs without flush-to-zero: the engine itself must keep its decaying states out of subnormals.
TEST_F(MainProcessorTest, SilenceAfterASignalIsExactSilence)
{
    owner.set(id::threshold, -40.0f);
    owner.set(id::ratio, 10.0f);
    for (bool autoRelease : {true, false})
    {
        SCOPED_TRACE(autoRelease ? "auto release" : "release 4 s");
        owner.set(id::autoRelease, autoRelease ? 1.0f : 0.0f);
        // The longest release, 4 s, makes the gain recover as slowly as the settings allow.
        owner.set(id::release, 4.0f);
        auto processor = make();
        for (int b = 0; b < 100; ++b)
        {
            auto block = programme(2, kBlock, b * kBlock);
            processor->process(block);
        }
        // A reduction below 0.8 shows the engine was compressing when the signal stopped.
        ASSERT_LT(processor->getGainReductionMeter(), 0.8f);

        for (int b = 0; b < 2000; ++b) // about 21 s
        {
            juce::AudioBuffer<double> block(2, kBlock);
            block.clear();
            processor->process(block);
            // FP_ZERO rules out both leftover signal and subnormals, which would classify as
            // FP_SUBNORMAL.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < kBlock; ++i)
                    ASSERT_EQ(std::fpclassify(block.getSample(c, i)), FP_ZERO) << "block " << b;
        }
        EXPECT_EQ(processor->getLevelMeter(), 0.0f) << "the engine's floor lies below the meter's scale";
        EXPECT_EQ(processor->getGainReductionMeter(), 1.0f) << "fully recovered";
    }
}

// A non-finite sample value, and whether it goes into both channels or only the left one.
struct Burst
{
    double value;
    bool bothChannels;
};

class MainProcessorBurstTest : public MainProcessorTest, public testing::WithParamInterface<Burst>
{
};

TEST_P(MainProcessorBurstTest, NonFiniteInputRecoversWithinABlock)
{
    for (bool autoRelease : {true, false})
    {
        SCOPED_TRACE(autoRelease ? "auto release" : "fixed release");
        owner.set(id::autoRelease, autoRelease ? 1.0f : 0.0f);
        // Both processors share the tree; one receives the burst and the other the same DC
        // untouched, to serve as the reference.
        auto disturbed = make();
        auto undisturbed = make();
        for (int b = 0; b < 100; ++b)
        {
            auto block = constant(2, kBlock, 0.9);
            auto reference = block;
            // Sixteen samples, 100 to 115 of block 3, get the bad value.
            if (b == 3)
                for (int i = 100; i < 116; ++i)
                    for (int c = 0; c < (GetParam().bothChannels ? 2 : 1); ++c)
                        block.setSample(c, i, GetParam().value);
            disturbed->process(block);
            undisturbed->process(reference);
            // Block 3 itself may carry the bad samples through, so checks start with block 4.
            if (b < 4)
                continue;
            ASSERT_TRUE(allFinite(block)) << "block " << b;
            for (float meter : {disturbed->getLevelMeter(), disturbed->getGainReductionMeter()})
                ASSERT_TRUE(meter >= 0.0f && meter <= 1.0f) << "block " << b;
            if (b == 99)
            {
                // By the last block, 96 blocks later, the disturbed output must be within 0.5% of
                // the reference.
                EXPECT_NEAR(block.getSample(0, kBlock - 1) / reference.getSample(0, kBlock - 1), 1.0, 0.005);
            }
        }
        EXPECT_GT(disturbed->getLevelMeter(), 0.9f);
        EXPECT_NEAR(disturbed->getGainReductionMeter(), undisturbed->getGainReductionMeter(), 0.005f);
    }
}

// Quiet NaN in one or both channels, and infinities of both signs.
INSTANTIATE_TEST_SUITE_P(Bursts, MainProcessorBurstTest,
                         testing::Values(Burst{std::numeric_limits<double>::quiet_NaN(), false},
                                         Burst{std::numeric_limits<double>::quiet_NaN(), true},
                                         Burst{std::numeric_limits<double>::infinity(), true},
                                         Burst{-std::numeric_limits<double>::infinity(), false}));

// Meters publish the engine's tick: at rest for the first 1023 samples (no level, no reduction), the
// level of a full-scale DC (either sign) at the 1024th, at any rate and block size.
TEST_F(MainProcessorTest, MetersChangeEvery1024Samples)
{
    struct Case
    {
        double rate;
        int block;
    };
    for (const auto& c : {Case{48000.0, 256}, Case{44100.0, 256}, Case{44100.0, 1000}})
        for (double dc : {1.0, -1.0})
        {
            SCOPED_TRACE(testing::Message() << c.rate << " Hz, blocks of " << c.block << ", dc " << dc);
            auto processor = make(c.block, 2, c.rate);
            int processed = 0;
            // Blocks that end before sample 1024 must leave the meters at rest. With blocks of 256
            // that means three blocks (768 samples), and the fourth ends at 1024 and ticks; with
            // blocks of 1000, one block stays at rest and the second, ending at 2000, ticks.
            while (processed + c.block < 1024)
            {
                auto block = constant(2, c.block, dc);
                processor->process(block);
                processed += c.block;
                ASSERT_EQ(processor->getLevelMeter(), 0.0f) << "after " << processed << " samples";
                ASSERT_EQ(processor->getGainReductionMeter(), 1.0f) << "no reduction until the first tick";
            }
            auto block = constant(2, c.block, dc);
            processor->process(block);
            processed += c.block;
            // The DC has magnitude 1 for either sign, so the level reads full scale.
            EXPECT_EQ(processor->getLevelMeter(), 1.0f);
            const auto firstReduction = processor->getGainReductionMeter();
            EXPECT_GT(firstReduction, 0.5f);
            EXPECT_LT(firstReduction, 0.8f) << "about -6 dB of reduction";

            // There must be no second tick before 2048. With blocks of 256 this loop runs to 1792;
            // with 1000 the first tick already passed 2000, so the loop does not run.
            while (processed + c.block < 2048)
            {
                block = constant(2, c.block, dc);
                processor->process(block);
                processed += c.block;
                ASSERT_EQ(processor->getGainReductionMeter(), firstReduction)
                    << "no tick before 2048 samples";
            }
        }
}

// Host automation and editor edits arrive on other threads while blocks run; the engine takes them
// without locks, and the audio stays finite and bounded throughout.
TEST_F(MainProcessorTest, ParametersChangeFromAnotherThreadWhileProcessing)
{
    auto processor = make();
    std::atomic<bool> done{false};
    // Cycles all nine parameters through normalised 0.0, 0.1 ... 1.0 on the fixture's tree, which
    // the processor listens to, until done is set.
    std::thread automation(
        [&]
        {
            const char* const ids[] = {id::inputGain,  id::threshold,  id::ratio,
                                       id::attack,     id::release,    id::autoRelease,
                                       id::makeUpGain, id::ioMetering, id::blend};
            for (int step = 0; !done.load(); ++step)
                for (const auto* parameterId : ids)
                    owner.parameter(parameterId).setValueNotifyingHost(static_cast<float>(step % 11) / 10.0f);
        });
    double peak = 0.0;
    // 2000 blocks, about 21 s, give the two threads time to interleave.
    for (int b = 0; b < 2000; ++b)
    {
        auto block = programme(2, kBlock, b * kBlock);
        processor->process(block);
        ASSERT_TRUE(allFinite(block)) << "block " << b;
        peak = std::max(peak, block.getMagnitude(0, kBlock));
    }
    // done is set and the thread joined before the test returns, so the thread never touches the
    // fixture's tree after it is destroyed.
    done = true;
    automation.join();
    // At most +18 dB of input gain and +40 dB of make-up on a signal that peaks at 1.
    EXPECT_LT(peak, juce::Decibels::decibelsToGain(58.0));
    EXPECT_GE(processor->getLevelMeter(), 0.0f);
    EXPECT_LE(processor->getGainReductionMeter(), 1.0f);
}

// The audio thread never allocates: not in blocks, not in bypass, not in slices, not in automation.
TEST_F(MainProcessorTest, ProcessingAndAutomationAllocateNothing)
{
    auto stereo = make(kBlock, 2);
    auto mono = make(kBlock, 1);
    // Longer than the prepared 512 samples, so the stereo blocks go through in slices.
    auto stereoBlock = programme(2, 3 * kBlock + 5);
    auto monoBlock = programme(1, kBlock);
    const char* const ids[] = {id::inputGain,   id::threshold,  id::ratio,      id::attack, id::release,
                               id::autoRelease, id::makeUpGain, id::ioMetering, id::blend};

    // Every buffer is built before the count is read, because building them allocates.
    const auto before = testsupport::allocationCount();
    for (int b = 0; b < 64; ++b)
    {
        for (const auto* parameterId : ids) // what a host's automation does on its audio thread
        {
            auto& p = owner.parameter(parameterId);
            // Seven normalised values, 0 to 1 in sixths, are set and announced to listeners on
            // this thread.
            p.setValue(static_cast<float>(b % 7) / 6.0f);
            p.sendValueChangedMessageToListeners(p.getValue());
        }
        stereo->process(stereoBlock);
        mono->process(monoBlock);
        // Every eighth block also runs through bypass on both processors.
        if (b % 8 == 0)
        {
            stereo->processBypassed(stereoBlock);
            mono->processBypassed(monoBlock);
        }
    }
    // Any allocation counted between the two reads fails the test.
    EXPECT_EQ(testsupport::allocationCount() - before, 0);
}
} // namespace
