// The built Tolvan EQ loaded from its .vst3 bundle and driven the way a host drives it: identity,
// parameters, state chunk, bypass, layouts, precisions, silence, bad input and the output gain.
#include "FloatTail.h"
#include "TolvanEqHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using namespace eqvst3;

// Our part of the component state is 20 header bytes followed by one 8-byte double per parameter
// in host order, 124 bytes in all. The tests read header byte 12 as the bypass flag.
constexpr int chunkSize = 20 + 8 * 13;
constexpr int juceTrailerSize = 31; // JUCE's wrapper appends its private data after our chunk
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Returns the largest absolute sample difference over a's channels and samples. b must have at
// least as many of each, and identical buffers give exactly 0.
double largestDifference(const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b)
{
    double largest = 0;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max(largest, std::abs(a.getSample(c, i) - b.getSample(c, i)));
    return largest;
}

// SetUp loads a fresh instance for each test, so parameter, bypass and prepare state never carry
// over from one test to the next.
class TolvanEqPluginTest : public testing::Test
{
protected:
    void SetUp() override
    {
        plugin = load();
        ASSERT_NE(plugin, nullptr);
    }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void; callers assert on the returned pointer themselves.
    static std::unique_ptr<HostedPlugin> load()
    {
        juce::String error;
        auto loaded = loadTolvanEq(error);
        EXPECT_NE(loaded, nullptr) << error;
        return loaded;
    }

    juce::String textOf(const char* id) const
    {
        // findParameter's result is dereferenced without a check, so id must name one of the
        // plug-in's parameters.
        return plugin->findParameter(vst3IdOf(id))->getCurrentValueAsText();
    }

    static double valueInChunk(const juce::MemoryBlock& chunk, int index)
    {
        double value = 0;
        // The index-th value sits at byte 20 + 8 * index; for example, index 12 (gain) is at byte
        // 116. memcpy avoids an unaligned read and takes the bytes in native order.
        std::memcpy(&value, static_cast<const uint8_t*>(chunk.getData()) + 20 + 8 * index, 8);
        return value;
    }

    std::unique_ptr<HostedPlugin> plugin;
};

TEST_F(TolvanEqPluginTest, ReportsItsNameVendorVersionAndCategoryAndHasAnEditor)
{
    EXPECT_EQ(plugin->getName(), "Quorindal Tolvan EQ");
    EXPECT_EQ(plugin->getDescription().manufacturerName, "Quorindal");
    EXPECT_EQ(plugin->getDescription().version, "2.0.4");
    EXPECT_TRUE(plugin->getDescription().category.contains("EQ")) << plugin->getDescription().category;
    EXPECT_FALSE(plugin->getDescription().isInstrument);
    EXPECT_TRUE(plugin->getInstance().hasEditor());
}

TEST_F(TolvanEqPluginTest, ThirteenParametersInHostOrderThenTheHostBypass)
{
    struct Expected
    {
        const char* defaultText;
        const char* minimumText;
        const char* maximumText;
    };
    const Expected expected[] = {
        {"20.0Hz", "20.0Hz", "330.0Hz"},      {"120.0Hz", "33.0Hz", "270.0Hz"},
        {"0.0dB", "-16.0dB", "16.0dB"},       {"600.0Hz", "40.0Hz", "1200.0Hz"},
        {"0.0dB", "-16.0dB", "16.0dB"},       {"2.333", "0.667", "4.000"},
        {"5000.0Hz", "600.0Hz", "18000.0Hz"}, {"0.0dB", "-16.0dB", "16.0dB"},
        {"2.333", "0.667", "4.000"},          {"10000Hz", "3300Hz", "15000Hz"},
        {"0.0dB", "-16.0dB", "16.0dB"},       {"22000Hz", "3900Hz", "22000Hz"},
        {"0.0dB", "-18.0dB", "18.0dB"},
    };
    const auto parameters = plugin->getParameters();
    // The 13 EQ parameters come first, in the order of parameterFacts, so index i here and in the
    // table name the same parameter. The 14th is the bypass.
    ASSERT_EQ(parameters.size(), 14u);
    for (size_t i = 0; i < 13; ++i)
    {
        const auto& facts = parameterFacts()[i];
        const auto& parameter = parameters[i];
        EXPECT_EQ(parameter.id, vst3IdOf(facts.id)) << facts.id;
        EXPECT_EQ(parameter.name, facts.name);
        // The default is compared in normalised form, so this also checks that the breakpoint
        // table places each default where the plug-in does.
        EXPECT_NEAR(parameter.defaultValue, normalisedOf(facts.id, facts.defaultValue), 1e-6) << facts.id;
        EXPECT_EQ(parameter.valueText, expected[i].defaultText)
            << facts.id << ": a fresh instance is at its default";
        EXPECT_EQ(parameter.defaultText, expected[i].defaultText) << facts.id;
        EXPECT_EQ(parameter.minimumText, expected[i].minimumText) << facts.id;
        EXPECT_EQ(parameter.maximumText, expected[i].maximumText) << facts.id;
        EXPECT_TRUE(parameter.automatable) << facts.id;
    }
    EXPECT_EQ(parameters[13].name, "Bypass");
    EXPECT_EQ(parameters[13].id, vst3IdOf("bypass"));
    EXPECT_EQ(plugin->getInstance().getBypassParameter(), plugin->findParameter(vst3IdOf("bypass")));
}

TEST_F(TolvanEqPluginTest, HostValuesShowAsTheirTexts)
{
    struct Case
    {
        const char* id;
        double normalised;
        const char* text;
    };
    // Hi-pass at 0.5 worked through the second segment: 36 + (0.5 − 0.168478) / 0.375 × 69 = 97.0
    // Hz.
    const Case cases[] = {
        {"hiPassFreq", 0.5, "97.0Hz"},                              // between the breakpoints 36 and 105 Hz
        {"hiPassFreq", normalisedOf("hiPassFreq", 56), "56.0Hz"},   // a high-pass position
        {"lowMidGain", normalisedOf("lowMidGain", -3.5), "-3.5dB"}, // exactly on the 0.1 dB grid
        {"lowMidGain", normalisedOf("lowMidGain", -3.5) + 0.001, "-3.5dB"}, // snapped to it
        {"hiMidQ", normalisedOf("hiMidQ", 1.0), "1.000"},
        {"hiShelfFreq", normalisedOf("hiShelfFreq", 6800), "6800Hz"},
        {"lowPassFreq", 1.0, "22000Hz"},
        {"gain", 0.0, "-18.0dB"},
    };
    for (const auto& c : cases)
    {
        // The value reaches the plug-in as a float, so these cases also require that float
        // rounding does not move the shown text.
        ASSERT_TRUE(plugin->setParameter(vst3IdOf(c.id), static_cast<float>(c.normalised)));
        EXPECT_EQ(textOf(c.id), c.text) << c.id << " at " << c.normalised;
    }
}

TEST_F(TolvanEqPluginTest, ChunkIsTheParametersInHostOrderPlusJucesTrailerAndRoundTrips)
{
    const auto fresh = plugin->getComponentState();
    // A fresh instance gives 124 + 31 = 155 bytes.
    ASSERT_EQ(fresh.getSize(), static_cast<size_t>(chunkSize + juceTrailerSize));
    const auto* bytes = static_cast<const uint8_t*>(fresh.getData());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(bytes[i], 0) << "header byte " << i;
    // The chunk stores real values rather than normalised ones, compared here at float precision.
    for (int i = 0; i < 13; ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(valueInChunk(fresh, i)),
                        static_cast<float>(parameterFacts()[static_cast<size_t>(i)].defaultValue))
            << parameterFacts()[static_cast<size_t>(i)].id;
    EXPECT_EQ(juce::String::fromUTF8(reinterpret_cast<const char*>(bytes) + chunkSize + 16, 15),
              "JUCEPrivateData");

    // Listed in host order so that settings[i] lines up with valueInChunk(chunk, i) below. Every
    // parameter is moved off its default, so a value left unwritten would show.
    const Settings settings = {{"hiPassFreq", 56},    {"lowShelfFreq", 95}, {"lowShelfGain", -12},
                               {"lowMidFreq", 1200},  {"lowMidGain", 16},   {"lowMidQ", 4},
                               {"hiMidFreq", 2500},   {"hiMidGain", -3.5},  {"hiMidQ", 0.667},
                               {"hiShelfFreq", 6800}, {"hiShelfGain", 7.1}, {"lowPassFreq", 10000},
                               {"gain", -6}};
    applySettings(*plugin, settings);
    plugin->setBypass(true);
    const auto chunk = plugin->getComponentState();
    ASSERT_EQ(chunk.getSize(), fresh.getSize());
    EXPECT_EQ(static_cast<const uint8_t*>(chunk.getData())[12], 1) << "bypass";
    for (int i = 0; i < 13; ++i)
        EXPECT_NEAR(valueInChunk(chunk, i), settings[static_cast<size_t>(i)].second,
                    1e-4 * std::max(1.0, std::abs(settings[static_cast<size_t>(i)].second)))
            << settings[static_cast<size_t>(i)].first;

    auto other = load();
    ASSERT_NE(other, nullptr);
    other->setComponentState(chunk);
    EXPECT_TRUE(other->isBypassed());
    // The restored instance must give back the identical bytes, trailer included, and the same
    // text for every parameter.
    EXPECT_EQ(other->getComponentState(), chunk);
    for (const auto& parameter : parameterFacts())
        EXPECT_EQ(other->findParameter(vst3IdOf(parameter.id))->getCurrentValueAsText(), textOf(parameter.id))
            << parameter.id;

    // The restored engine filters exactly as the original one.
    plugin->setBypass(false);
    other->setBypass(false);
    // impulseResponse prepares each instance afresh at 48 kHz with bypass off, so the two
    // responses must match bit for bit.
    const auto original = impulseResponse(*plugin, 48000.0, 4096);
    const auto restored = impulseResponse(*other, 48000.0, 4096);
    EXPECT_EQ(restored, original);
}

TEST_F(TolvanEqPluginTest, ChunksOfAnotherLengthAreIgnored)
{
    // The source differs from the fixture instance in two parameters and in bypass, so any part of
    // a damaged chunk that got applied would show in the state.
    auto source = load();
    ASSERT_NE(source, nullptr);
    applySettings(*source, {{"lowMidGain", 16}, {"gain", -6}});
    source->setBypass(true);
    const auto good = source->getComponentState();
    const auto* goodBytes = static_cast<const uint8_t*>(good.getData());
    const auto before = plugin->getComponentState();

    // Our part shortened or lengthened, JUCE's trailer left intact (its wrapper reads that first).
    for (int length : {0, 20, chunkSize - 8, chunkSize - 1, chunkSize + 1, chunkSize + 8})
    {
        juce::MemoryBlock damaged;
        damaged.append(goodBytes, static_cast<size_t>(std::min(length, chunkSize)));
        if (length > chunkSize)
            damaged.append(goodBytes + 20, static_cast<size_t>(length - chunkSize));
        damaged.append(goodBytes + chunkSize, juceTrailerSize);
        plugin->setComponentState(damaged);
        // The state stays the fresh one and bypass stays off, even though the source chunk was
        // bypassed.
        EXPECT_EQ(plugin->getComponentState(), before) << "length " << length;
        EXPECT_FALSE(plugin->isBypassed()) << "length " << length;
    }
}

TEST_F(TolvanEqPluginTest, MonoAndStereoInBothPrecisionsFilterEveryChannelAlike)
{
    applySettings(*plugin, {{"lowMidFreq", 1200}, {"lowMidGain", 16}, {"hiShelfGain", -8}, {"gain", 3}});
    constexpr int length = 6000;
    const auto input = noise(2, length, 0.5, 1);

    // The stereo double-precision run is the reference for both comparisons below.
    ASSERT_TRUE(plugin->prepare(44100.0, 512, 2, true));
    const auto stereo = processInBlocks(*plugin, input);

    for (int channel = 0; channel < 2; ++channel)
    {
        juce::AudioBuffer<double> monoInput(1, length);
        monoInput.copyFrom(0, 0, input, channel, 0, length);
        // Preparing again before each mono run; the comparison relies on every run starting from
        // the same engine state.
        ASSERT_TRUE(plugin->prepare(44100.0, 512, 1, true));
        const auto mono = processInBlocks(*plugin, monoInput);
        // Mono runs the filters one by one, stereo their vector chain: equal to within rounding.
        for (int i = 0; i < length; ++i)
            ASSERT_NEAR(mono.getSample(0, i), stereo.getSample(channel, i), 1e-9)
                << "channel " << channel << ", sample " << i;
    }

    for (int channels : {1, 2})
    {
        juce::AudioBuffer<float> signal(channels, length);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                signal.setSample(c, i, static_cast<float>(input.getSample(c, i)));
        // Each float run is compared with the double stereo output channel for channel. The 2e-6
        // bound also absorbs the input being rounded to float.
        ASSERT_TRUE(plugin->prepare(44100.0, 512, channels, false));
        plugin->processInBlocks(signal);
        double worst = 0;
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                worst = std::max(worst, std::abs(signal.getSample(c, i) - stereo.getSample(c, i)));
        EXPECT_LT(worst, 2e-6) << channels << " channels in single precision against double";
    }
}

TEST_F(TolvanEqPluginTest, HostBlocksOfAnyLengthGiveTheSameOutput)
{
    applySettings(*plugin, {{"lowShelfGain", 9}, {"lowMidGain", -7}, {"hiShelfGain", 4}, {"gain", -2}});
    const auto input = noise(2, 20000, 0.5, 12);
    ASSERT_TRUE(plugin->prepare(48000.0, 512, 2, true));
    const auto whole = processInBlocks(*plugin, input);

    // Prepared a second time so that the irregular run starts from the same state as the whole
    // run.
    ASSERT_TRUE(plugin->prepare(48000.0, 512, 2, true));
    juce::AudioBuffer<double> output(input);
    // The lengths cycle (2075 samples per cycle) and never exceed the prepared 512. The final
    // block is cut to whatever remains of the 20000 samples.
    const int lengths[] = {1, 17, 512, 256, 3, 500, 16, 257, 511, 2};
    for (int start = 0, n = 0; start < output.getNumSamples(); ++n)
    {
        const auto length = std::min(lengths[n % std::size(lengths)], output.getNumSamples() - start);
        juce::AudioBuffer<double> block(output.getArrayOfWritePointers(), 2, start, length);
        plugin->process(block);
        start += length;
    }
    // Block boundaries must have no effect at all: the difference must be exactly zero.
    EXPECT_EQ(largestDifference(output, whole), 0.0);
}

TEST_F(TolvanEqPluginTest, AutomatedBandsSettleOnTheResponseOfTheirNewSettings)
{
    struct Case
    {
        const char* what;
        Settings from, to;
    };
    const Case cases[] = {
        {"a bell up", {}, {{"lowMidGain", 16}}},
        {"a bell back to 0 dB", {{"hiMidGain", 16}}, {{"hiMidGain", 0}}},
        {"a cut shelf moved",
         {{"lowShelfGain", -12}, {"lowShelfFreq", 33}},
         {{"lowShelfGain", -12}, {"lowShelfFreq", 270}}},
        {"every band",
         {},
         {{"hiPassFreq", 160},
          {"lowShelfFreq", 56},
          {"lowShelfGain", 7},
          {"lowMidFreq", 80},
          {"lowMidGain", -9},
          {"lowMidQ", 0.8},
          {"hiMidFreq", 9600},
          {"hiMidGain", 12},
          {"hiMidQ", 3.2},
          {"hiShelfFreq", 4700},
          {"hiShelfGain", -5},
          {"lowPassFreq", 6400},
          {"gain", 5}}},
    };
    constexpr double rate = 44100.0;
    // Three seconds of noise, 132300 samples, long enough for every ramp and glide to finish.
    const auto input = noise(2, static_cast<int>(3 * rate), 0.5, 13);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Because applySettings resets everything unlisted to its default, an empty `from` means
        // all defaults, and the cases need not undo one another.
        applySettings(*plugin, c.to);
        ASSERT_TRUE(plugin->prepare(rate, 512, 2, true));
        const auto settled = processInBlocks(*plugin, input);

        // The same input with the change arriving from the host after a tenth of a second.
        applySettings(*plugin, c.from);
        ASSERT_TRUE(plugin->prepare(rate, 512, 2, true));
        juce::AudioBuffer<double> output(input);
        for (int start = 0; start < output.getNumSamples(); start += 512)
        {
            // 4608 = 9 × 512, the first sample of the tenth block, about 0.104 s at 44.1 kHz.
            if (start == 4608)
                applySettings(*plugin, c.to);
            juce::AudioBuffer<double> block(output.getArrayOfWritePointers(), 2, start,
                                            std::min(512, output.getNumSamples() - start));
            plugin->process(block);
        }
        double before = 0, late = 0;
        for (int ch = 0; ch < 2; ++ch)
        {
            // `before` covers only the samples before the change, where output and settled must
            // differ audibly. `late` covers the last 4096 samples, about 93 ms.
            for (int i = 0; i < 4608; ++i)
                before = std::max(before, std::abs(output.getSample(ch, i) - settled.getSample(ch, i)));
            for (int i = output.getNumSamples() - 4096; i < output.getNumSamples(); ++i)
                late = std::max(late, std::abs(output.getSample(ch, i) - settled.getSample(ch, i)));
        }
        EXPECT_GT(before, 1e-2) << "the two settings sound different";
        EXPECT_LT(late, 1e-7) << "after the ramps and glides the response is the settled one";
        // Prints the final residual so the margin under 1e-7 shows in the log.
        std::printf("[ settled  ] %s: %.2g\n", c.what, late);
    }
}

TEST_F(TolvanEqPluginTest, FlatBandsStillFilterWithTheHighPassAndTheLowPassAtTheirEnds)
{
    // Every gain at 0 dB, HiPassFreq 20 Hz, LowPassFreq 22000 Hz: the high-pass at 20 Hz and the
    // low-pass at its 18 kHz position stay in, so the default EQ is not transparent.
    const auto response = impulseResponse(*plugin, 44100.0, 44100);
    const struct
    {
        double hz, decibels;
    } expected[] = {{20, -3.01}, {1000, -0.006}, {15000, -3.34}, {18000, -9.03}};
    for (const auto& point : expected)
        EXPECT_NEAR(decibels(std::abs(responseAt(response, point.hz, 44100.0))), point.decibels, 0.01)
            << point.hz;
}

TEST_F(TolvanEqPluginTest, BypassFadesTheOutputGainToUnityAndResumesTheFilters)
{
    applySettings(*plugin, {{"lowMidFreq", 1200}, {"lowMidGain", 16}, {"gain", 6}});
    constexpr double rate = 44100.0;
    // 36 dB in 0.2 s is 180 dB/s, about 0.00408 dB per sample at 44.1 kHz, so 6 dB takes 1470
    // samples.
    constexpr double stepDecibels = 36.0 / (0.2 * rate);
    const auto slewSamples = static_cast<int>(std::ceil(6.0 / stepDecibels)); // 1470
    // 8192 samples are two halves of 4096, each eight blocks of 512.
    const auto input = noise(2, 8192, 0.25, 2);

    for (bool doublePrecision : {true, false})
    {
        SCOPED_TRACE(doublePrecision ? "double" : "float");
        // A fresh engine on the second half alone: what the filters give from rest.
        juce::AudioBuffer<double> secondHalf(2, 4096);
        for (int c = 0; c < 2; ++c)
            secondHalf.copyFrom(c, 0, input, c, 4096, 4096);
        plugin->setBypass(false);
        // The reference is a run prepared in double precision, with no bypass, over the second
        // half only.
        ASSERT_TRUE(plugin->prepare(rate, 512, 2, true));
        const auto reference = processInBlocks(*plugin, secondHalf);

        // Bypassed for the first 4096 samples, then on again from where the filters stopped.
        plugin->setBypass(true);
        // The run under test is prepared in the precision under test; bypass is set for the first
        // half and cleared for the second, before each half's first block.
        ASSERT_TRUE(plugin->prepare(rate, 512, 2, doublePrecision));
        juce::AudioBuffer<float> floats(2, 8192);
        juce::AudioBuffer<double> output(2, 8192);
        for (int half = 0; half < 2; ++half)
        {
            plugin->setBypass(half == 0);
            for (int start = half * 4096; start < (half + 1) * 4096; start += 512)
            {
                juce::AudioBuffer<double> block(output.getArrayOfWritePointers(), 2, start, 512);
                // Both block views refer into output and floats. Each block is filled from input,
                // one view is processed, and a float result is copied back, so output always holds
                // the processed samples.
                juce::AudioBuffer<float> floatBlock(floats.getArrayOfWritePointers(), 2, start, 512);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 512; ++i)
                    {
                        block.setSample(c, i, input.getSample(c, start + i));
                        floatBlock.setSample(c, i, static_cast<float>(input.getSample(c, start + i)));
                    }
                if (doublePrecision)
                    plugin->process(block);
                else
                {
                    plugin->process(floatBlock);
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < 512; ++i)
                            block.setSample(c, i, floatBlock.getSample(c, i));
                }
            }
        }

        // Gain in dB of numerator sample i over denominator sample i − offset, on channel 0 only.
        const auto gainDb = [&](const juce::AudioBuffer<double>& numerator,
                                const juce::AudioBuffer<double>& denominator, int i, int offset)
        { return decibels(numerator.getSample(0, i) / denominator.getSample(0, i - offset)); };
        // The float run processed float-rounded input, so bypassed unity is checked against the
        // same rounded samples.
        juce::AudioBuffer<double> floatInput(2, 8192);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 8192; ++i)
                floatInput.setSample(c, i, static_cast<float>(input.getSample(c, i)));
        const auto& bypassInput = doublePrecision ? input : floatInput;
        const double tolerance = doublePrecision ? 1e-9 : 1e-5;

        // While bypassed: the input through a gain falling from +6 dB to 0 dB at 180 dB/s.
        for (int i : {0, 1, 700, slewSamples - 2})
            EXPECT_NEAR(gainDb(output, bypassInput, i, 0), 6.0 - stepDecibels * (i + 1), tolerance) << i;
        // From slewSamples on, bypass must pass the input through unchanged, bit for bit.
        for (int c = 0; c < 2; ++c)
            for (int i = slewSamples; i < 4096; ++i)
                ASSERT_EQ(output.getSample(c, i), bypassInput.getSample(c, i)) << "unity from sample " << i;

        // After: the filters go on from where they stopped (here: at rest), the gain rises back to +6 dB.
        for (int i : {0, 1, 700, slewSamples - 2})
            EXPECT_NEAR(gainDb(output, reference, 4096 + i, 4096), -6.0 + stepDecibels * (i + 1),
                        10 * tolerance)
                << i;
        double worst = 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 4096 + slewSamples; i < 8192; ++i)
                worst = std::max(worst, std::abs(output.getSample(c, i) - reference.getSample(c, i - 4096)));
        EXPECT_LT(worst, doublePrecision ? 1e-12 : 2e-6);
    }
}

TEST_F(TolvanEqPluginTest, OutputGainTakesATenthOfASecondFromZeroToMinusEighteenDecibels)
{
    // 32 kHz is not one of tableRateOf's six rates; the expected ramp is still derived from the
    // actual rate.
    for (double rate : {44100.0, 48000.0, 96000.0, 32000.0})
    {
        SCOPED_TRACE(rate);
        const auto input = sine(1, static_cast<int>(0.2 * rate), 1000.0, rate, 0.5);
        applySettings(*plugin, {});
        ASSERT_TRUE(plugin->prepare(rate, 256, 1, true));
        // The reference is the same sine through the defaults (0 dB output gain). The ratios below
        // are taken against this processed signal, not the raw input.
        const auto reference = processInBlocks(*plugin, input);

        applySettings(*plugin, {});
        ASSERT_TRUE(plugin->prepare(rate, 256, 1, true));
        juce::AudioBuffer<double> first(1, 256), rest(1, input.getNumSamples() - 256);
        first.copyFrom(0, 0, input, 0, 0, 256);
        rest.copyFrom(0, 0, input, 0, 256, rest.getNumSamples());
        // One full block passes at 0 dB before the host moves the gain to its minimum.
        plugin->process(first);
        plugin->setParameter(vst3IdOf("gain"), 0.0f); // -18 dB from the next block on
        const auto output = processInBlocks(*plugin, rest);

        const double step = 36.0 / (0.2 * rate);
        // At 44.1 kHz the step is about 0.00408 dB per sample, so −18 dB is reached at i + 1 =
        // 4410. At 32 kHz the step is 0.005625 dB and −18 dB is reached at 3200.
        const auto expectedAt = [&](int i) { return std::max(-18.0, -step * (i + 1)); };
        const auto tenth = static_cast<int>(std::lround(0.1 * rate));
        int checked = 0;
        for (int i = 0; i < rest.getNumSamples(); ++i)
        {
            const auto dry = reference.getSample(0, 256 + i);
            // Skips samples near zero crossings, where the ratio is ill-conditioned; at least 90%
            // of the samples must still be checked.
            if (std::abs(dry) < 1e-3)
                continue;
            ++checked;
            ASSERT_NEAR(decibels(output.getSample(0, i) / dry), expectedAt(i), 1e-6) << "sample " << i;
        }
        EXPECT_GT(checked, rest.getNumSamples() * 9 / 10);
        // Together these pin the ramp length to `tenth` samples: one sample short of it is still
        // above −18 dB.
        EXPECT_GT(expectedAt(tenth - 2), -18.0);
        EXPECT_EQ(expectedAt(tenth - 1), -18.0);
    }
}

// One second of silence, half a second of full-scale noise, then silence again, in both precisions.
class TolvanEqSilenceTest : public TolvanEqPluginTest
{
protected:
    static constexpr double rate = 44100.0;
    // 12 s at 44.1 kHz is 529200 samples.
    static constexpr int length = static_cast<int>(12 * rate);

    void SetUp() override
    {
        TolvanEqPluginTest::SetUp();
        // The low shelf at its lowest frequency and the low-mid bell, both at +16 dB, give long,
        // strong low-frequency tails.
        applySettings(*plugin,
                      {{"hiPassFreq", 20}, {"lowShelfGain", 16}, {"lowShelfFreq", 33}, {"lowMidGain", 16}});
        input.setSize(2, length);
        input.clear();
        // Half a second of full-scale noise, placed one second in (samples 44100 to 66149).
        const auto burst = noise(2, 22050, 1.0, 3);
        for (int c = 0; c < 2; ++c)
            input.copyFrom(c, 44100, burst, c, 0, burst.getNumSamples());
    }

    juce::AudioBuffer<double> processDoubles()
    {
        // EXPECT instead of ASSERT because these helpers return a value.
        EXPECT_TRUE(plugin->prepare(rate, 512, 2, true));
        return processInBlocks(*plugin, input);
    }

    juce::AudioBuffer<float> processFloats()
    {
        EXPECT_TRUE(plugin->prepare(rate, 512, 2, false));
        juce::AudioBuffer<float> floats(2, length);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                floats.setSample(c, i, static_cast<float>(input.getSample(c, i)));
        plugin->processInBlocks(floats);
        return floats;
    }

    template <typename Sample> static void expectSilenceAroundTheTail(const juce::AudioBuffer<Sample>& output)
    {
        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < 44100; ++i)
                ASSERT_EQ(output.getSample(c, i), Sample(0)) << "silence before the burst, sample " << i;
            // From 11 s on, 9.5 s after the burst ends, every sample must be exactly zero, not
            // merely tiny.
            for (int i = static_cast<int>(11 * rate); i < length; ++i)
                ASSERT_EQ(output.getSample(c, i), Sample(0)) << "the tail has ended, sample " << i;
        }
    }

    template <typename Sample> static void expectNoSubnormals(const juce::AudioBuffer<Sample>& output)
    {
        for (int c = 0; c < 2; ++c)
        {
            int subnormals = 0, first = -1;
            for (int i = 0; i < length; ++i)
                if (std::fpclassify(output.getSample(c, i)) == FP_SUBNORMAL && subnormals++ == 0)
                    first = i;
            EXPECT_EQ(subnormals, 0) << "channel " << c << ": the first at sample " << first << " is "
                                     << (first >= 0 ? static_cast<double>(output.getSample(c, first)) : 0.0);
        }
    }

    juce::AudioBuffer<double> input;
};

TEST_F(TolvanEqSilenceTest, SilenceGivesSilenceAndTailsEnd)
{
    expectSilenceAroundTheTail(processDoubles());
    expectSilenceAroundTheTail(processFloats());
}

TEST_F(TolvanEqSilenceTest, DoubleTailsCarryNoDenormals)
{
    expectNoSubnormals(processDoubles());
}

TEST_F(TolvanEqPluginTest, FloatHostsGetNoSubnormalTailAndKeepTheirFloatingPointModes)
{
    // The default setting: the high-pass at 20 Hz rings for a long time, well below the float range.
    for (const double rate : {44100.0, 48000.0})
    {
        SCOPED_TRACE(rate);
        // Runs four seconds of float impulse tail at each rate and checks the counts the helper
        // reports.
        const auto tail = testsupport::runFloatImpulseTail(*plugin, rate, 4.0);
        EXPECT_GT(tail.nonZero, 1000) << "the impulse leaves a tail";
        EXPECT_EQ(tail.subnormals, 0) << "the first at sample " << tail.firstSubnormal;
        EXPECT_EQ(tail.modesChanged, 0);
    }
}

TEST_F(TolvanEqPluginTest, NonFiniteBurstsRecoverWithinABlock)
{
    struct Case
    {
        int channel;
        int position; // in the poisoned block
        double value;
        // Non-finite history is cleared, so the output soon equals the undisturbed one; a huge finite
        // burst is ordinary audio to the filters and dies away at their own pace, staying finite.
        bool backToUndisturbed;
    };
    // Position 511 poisons only the block's last sample, because the fill below stops at the block
    // end. 3.0e38 is still a finite float.
    const Case cases[] = {{0, 0, nan, true},
                          {0, 300, nan, true},
                          {1, 511, nan, true},
                          {0, 100, std::numeric_limits<double>::infinity(), true},
                          {1, 5, -std::numeric_limits<double>::infinity(), true},
                          {0, 200, 3.0e38, false}};
    applySettings(*plugin, {{"lowMidFreq", 1200}, {"lowMidGain", 16}, {"lowShelfGain", -10}, {"gain", 4}});
    constexpr double rate = 48000.0;
    // Block 8 covers samples 4096 to 4607.
    constexpr int poisoned = 8; // block index
    // 48 × 1024 = 49152 samples, 96 blocks, leaving 87 blocks after the poisoned one to recover.
    const auto input = sine(2, 48 * 1024, 1000.0, rate, 0.5);
    ASSERT_TRUE(plugin->prepare(rate, 512, 2, true));
    // The reference is a double-precision run on the unpoisoned, unrounded sine.
    const auto reference = processInBlocks(*plugin, input);

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "channel " << c.channel << ", position " << c.position << ", " << c.value);
        for (bool doublePrecision : {true, false})
        {
            ASSERT_TRUE(plugin->prepare(rate, 512, 2, doublePrecision));
            // The signal is held as float for both precisions, so both see the same rounded input;
            // the 1e-5 tolerance covers the rounding against the reference.
            juce::AudioBuffer<float> signal(2, input.getNumSamples());
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < input.getNumSamples(); ++i)
                    signal.setSample(ch, i, static_cast<float>(input.getSample(ch, i)));
            for (int i = c.position; i < c.position + 5 && i < 512; ++i)
                signal.setSample(c.channel, poisoned * 512 + i, static_cast<float>(c.value));
            plugin->processInBlocks(signal);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = (poisoned + 1) * 512; i < signal.getNumSamples(); ++i)
                    ASSERT_TRUE(std::isfinite(signal.getSample(ch, i)))
                        << "double " << doublePrecision << ", channel " << ch << ", sample " << i;
            if (!c.backToUndisturbed)
                continue;
            // Once the restart has died away the output is the undisturbed one again.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = signal.getNumSamples() - 1024; i < signal.getNumSamples(); ++i)
                    ASSERT_NEAR(signal.getSample(ch, i), reference.getSample(ch, i), 1e-5) << "sample " << i;
        }
    }
}
} // namespace
