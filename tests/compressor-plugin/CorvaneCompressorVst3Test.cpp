// The built VST3 compressor loaded from its bundle and driven the way a host drives it.
#include "FloatTail.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using ardix::testhost::HostedPlugin;

// JUCE's VST3 wrapper derives a parameter's VST3 id from its string id.
juce::String vst3IdOf(const juce::String& parameterId)
{
    // Masks the hash to 31 bits so the id is never negative, then formats it as decimal text; this
    // is the form compared with the hosted parameter ids below.
    return juce::String(static_cast<int>(static_cast<uint32_t>(parameterId.hashCode()) & 0x7fffffffu));
}

constexpr int kNumParameters = 9;
// Our part of the state is a 20-byte header plus one 8-byte double per parameter, 20 + 72 = 92
// bytes. The ints at offsets 0, 4, 8 and 16 read as zero, and the bypass flag sits at offset 12.
constexpr int kChunkSize = 20 + 8 * kNumParameters;
constexpr int kJuceTrailerSize = 31; // JUCE's wrapper appends its own private data after our chunk
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// The bundle path comes from the build definition. A failed load reports the loader's message and
// returns null, so every caller asserts on the result.
std::unique_ptr<HostedPlugin> loadCompressor()
{
    juce::String error;
    auto plugin = HostedPlugin::load(juce::File(CORVANE_COMPRESSOR_BUNDLE), error);
    EXPECT_NE(plugin, nullptr) << error;
    return plugin;
}

// Uses memcpy rather than a cast because offset 20 is not a multiple of 8, so a double there need
// not be aligned.
double readDouble(const juce::MemoryBlock& chunk, int offset)
{
    double value = 0.0;
    std::memcpy(&value, static_cast<const uint8_t*>(chunk.getData()) + offset, sizeof(value));
    return value;
}

int32_t readInt(const juce::MemoryBlock& chunk, int offset)
{
    int32_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(chunk.getData()) + offset, sizeof(value));
    return value;
}

juce::AudioBuffer<float> constant(int numChannels, int numSamples, float value)
{
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(c), value, numSamples);
    return buffer;
}

// The fixed seed of 42 makes every call return the same samples in [-1, 1), so a processed copy
// can be compared with a second copy of its input.
juce::AudioBuffer<float> noise(int numChannels, int numSamples)
{
    juce::Random random(42);
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(c, i, 2.0f * random.nextFloat() - 1.0f);
    return buffer;
}

// Compares bytes, so a sign flip on zero or a different NaN also counts as a difference. b must
// have at least a's channels and samples.
bool bitIdentical(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp(a.getReadPointer(c), b.getReadPointer(c), sizeof(float) * a.getNumSamples()) != 0)
            return false;
    return true;
}

class CorvaneCompressorVst3Test : public testing::Test
{
protected:
    // Every test starts from a freshly loaded plug-in at its defaults; a failed load stops the
    // test before plugin is used.
    void SetUp() override
    {
        plugin = loadCompressor();
        ASSERT_NE(plugin, nullptr);
    }

    // Takes a normalised value, as a host sends it. A failed assertion returns from this helper
    // only, not from the calling test.
    void set(const char* id, float normalised)
    {
        ASSERT_TRUE(plugin->setParameter(vst3IdOf(id), normalised));
    }

    std::unique_ptr<HostedPlugin> plugin;
};

TEST_F(CorvaneCompressorVst3Test, ReportsItselfAsTheCorvaneCompressor)
{
    EXPECT_EQ(plugin->getName(), "Quorindal Corvane Compressor");
    const auto& description = plugin->getDescription();
    EXPECT_EQ(description.manufacturerName, "Quorindal");
    EXPECT_EQ(description.version, "2.0.4");
    EXPECT_EQ(description.category, "Fx|Dynamics");
    EXPECT_FALSE(description.isInstrument);
    EXPECT_TRUE(plugin->getInstance().hasEditor());
}

TEST_F(CorvaneCompressorVst3Test, NineParametersInHostOrderThenTheBypass)
{
    struct Expected
    {
        const char* id;
        const char* name;
        const char* label;
        const char* defaultText;
        const char* minimumText;
        const char* maximumText;
        bool automatable;
    };
    // The same nine rows seen through VST3: names and texts come through the host interface, while
    // the label is read from the wrapped JUCE instance.
    const Expected expected[kNumParameters] = {
        {"inputGain", "InputGain", "dB", "0.0dB", "-18.0dB", "18.0dB", true},
        {"threshold", "Threshold", "dB", "-10.0dB", "-50.0dB", "-10.0dB", true},
        {"ratio", "Ratio", ":1", "1.5:1", "1.5:1", "50.0:1", true},
        {"attack", "Attack", "s", "0.50s", "0.00s", "1.00s", true},
        {"release", "Release", "s", "1.00s", "0.10s", "4.00s", true},
        {"autoRelease", "AutoRelease", "", "on", "off", "on", true},
        {"makeUpGain", "MakeUpGain", "dB", "0.00dB", "0.00dB", "40.00dB", true},
        {"ioMetering", "I/O Metering", "", "Input", "Input", "Output", false},
        {"blend", "Blend", "%", "100%", "0%", "100%", true},
    };

    const auto parameters = plugin->getParameters();
    // The wrapper adds a bypass parameter after the nine, so the host sees ten.
    ASSERT_EQ(parameters.size(), static_cast<size_t>(kNumParameters + 1));
    for (int i = 0; i < kNumParameters; ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(parameters[i].id, vst3IdOf(e.id));
        EXPECT_EQ(parameters[i].name, e.name);
        EXPECT_EQ(plugin->getInstance().getParameters()[i]->getLabel(), e.label);
        EXPECT_EQ(parameters[i].defaultText, e.defaultText);
        // Right after loading, each current value text must equal its default text.
        EXPECT_EQ(parameters[i].valueText, e.defaultText);
        EXPECT_EQ(parameters[i].minimumText, e.minimumText);
        EXPECT_EQ(parameters[i].maximumText, e.maximumText);
        EXPECT_EQ(parameters[i].automatable, e.automatable);
    }
    EXPECT_EQ(parameters[kNumParameters].name, "Bypass");
    EXPECT_EQ(plugin->getInstance().getBypassParameter()->getName(100), "Bypass");
}

TEST_F(CorvaneCompressorVst3Test, TextsConvertThroughTheHost)
{
    struct Case
    {
        const char* id;
        const char* text;
        float normalised;
        const char* shown;
    };
    // Typed text goes to a normalised value through the host and then back to the text shown.
    // "4:1" lands on 0.5, the middle of the ratio knob, and "0,25s" with a decimal comma lands on
    // 0.25 of the attack's 0..1 s range.
    const Case cases[] = {
        {"ratio", "4:1", 0.5f, "4.0:1"},
        {"ratio", "10.0:1", 0.8f, "10.0:1"},
        {"threshold", "-30 dB", 0.5f, "-30.0dB"},
        {"attack", "0,25s", 0.25f, "0.25s"},
        {"blend", "50%", 0.5f, "50%"},
        {"ioMetering", "OUTPUT", 1.0f, "Output"},
        {"ioMetering", "7", 1.0f, "Output"},
        {"ioMetering", "input", 0.0f, "Input"},
        {"autoRelease", "off", 0.0f, "off"},
        {"autoRelease", "ON", 1.0f, "on"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.id) + " \"" + c.text + "\"");
        auto* parameter = plugin->findParameter(vst3IdOf(c.id));
        ASSERT_NE(parameter, nullptr);
        const auto value = parameter->getValueForText(c.text);
        EXPECT_NEAR(value, c.normalised, 1e-5f);
        EXPECT_EQ(parameter->getText(value, 100), c.shown);
    }
}

// Settings are normalised: (6 + 18) / 36 puts input gain at 6 dB, 0.5 puts the threshold at -30 dB
// and the ratio at 4:1, and 0.25 puts blend at 25%. The chunk must store these real values, not
// the normalised ones.
TEST_F(CorvaneCompressorVst3Test, ChunkHoldsBypassAndRealValuesAndRoundTrips)
{
    set("inputGain", (6.0f + 18.0f) / 36.0f);
    set("threshold", 0.5f);
    set("ratio", 0.5f);
    set("autoRelease", 0.0f);
    set("ioMetering", 1.0f);
    set("blend", 0.25f);
    // Bypass is set last so the chunk captures it together with the parameters.
    plugin->setBypass(true);

    const auto chunk = plugin->getComponentState();
    ASSERT_EQ(chunk.getSize(), static_cast<size_t>(kChunkSize + kJuceTrailerSize));
    for (int offset : {0, 4, 8, 16})
        EXPECT_EQ(readInt(chunk, offset), 0) << offset;
    EXPECT_EQ(readInt(chunk, 12), 1) << "bypass";
    // Values are in host order. Attack, release and make-up keep their defaults of 0.5, 1.0 and
    // 0.0, and the two switches store 0 and 1.
    const double expectedValues[kNumParameters] = {6.0, -30.0, 4.0, 0.5, 1.0, 0.0, 0.0, 1.0, 25.0};
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_NEAR(readDouble(chunk, 20 + 8 * i), expectedValues[i], 1e-6) << i;
    // The 15-character marker, 16 bytes into the trailer, shows the wrapper's data follows our 92
    // bytes unchanged.
    EXPECT_EQ(juce::String::fromUTF8(static_cast<const char*>(chunk.getData()) + kChunkSize + 16, 15),
              "JUCEPrivateData");

    auto other = loadCompressor();
    ASSERT_NE(other, nullptr);
    // A second instance that restores the chunk must show the same texts and write back the same
    // bytes, which checks the round trip in both directions.
    other->setComponentState(chunk);
    EXPECT_TRUE(other->isBypassed());
    const auto restored = other->getParameters();
    const auto original = plugin->getParameters();
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_EQ(restored[i].valueText, original[i].valueText) << i;
    EXPECT_EQ(other->getComponentState(), chunk);

    plugin->setBypass(false);
    // Clearing the bypass must reach the chunk's flag as well.
    EXPECT_EQ(readInt(plugin->getComponentState(), 12), 0);
}

// Our part of the chunk at another length is not a state of this plug-in; JUCE's trailer stays intact,
// since the wrapper reads it before the plug-in sees anything.
TEST_F(CorvaneCompressorVst3Test, ChunksOfAnotherLengthChangeNothing)
{
    set("threshold", 0.0f);
    set("blend", 0.0f);
    plugin->setBypass(true);
    const auto good = plugin->getComponentState();
    const auto* goodBytes = static_cast<const uint8_t*>(good.getData());

    // Lengths 91, 84 and 100 are near misses, 20 is the header alone, and 0 leaves our part empty.
    // The longer chunk is padded with bytes copied from offset 20, and every damaged chunk keeps
    // the real trailer.
    for (int length : {kChunkSize - 1, kChunkSize - 8, kChunkSize + 8, 20, 0})
    {
        SCOPED_TRACE(length);
        juce::MemoryBlock damaged;
        damaged.append(goodBytes, static_cast<size_t>(std::min(length, kChunkSize)));
        if (length > kChunkSize)
            damaged.append(goodBytes + 20, static_cast<size_t>(length - kChunkSize));
        damaged.append(goodBytes + kChunkSize, kJuceTrailerSize);

        auto fresh = loadCompressor();
        ASSERT_NE(fresh, nullptr);
        // A fresh instance's own state is the reference. A rejected chunk must leave every byte of
        // it untouched and the bypass off, even though the good chunk had the bypass on.
        const auto before = fresh->getComponentState();
        fresh->setComponentState(damaged);
        EXPECT_EQ(fresh->getComponentState(), before);
        EXPECT_FALSE(fresh->isBypassed());
    }
}

// The curve at -30 dB and 4:1 (both knobs at their middle): a steady full-scale input comes out 29.32 dB
// lower, one at -20 dBFS 9.13 dB lower; mono and stereo, single and double precision alike.
TEST_F(CorvaneCompressorVst3Test, CompressesLoudInputInEveryLayoutAndPrecision)
{
    set("threshold", 0.5f);
    set("ratio", 0.5f);
    struct Level
    {
        float input;
        double gainDb;
    };
    // The gain is read from the last sample of a full second of steady input, long after the
    // detector has settled, and compared within 0.02 dB.
    const Level levels[] = {{1.0f, -29.32}, {0.1f, -9.13}};
    for (const auto& level : levels)
    {
        float stereoLeft = 0.0f;
        // Stereo runs before mono and float before double, so stereoLeft holds the stereo float
        // result before any other layout is compared with it.
        for (int channels : {2, 1})
        {
            for (bool doublePrecision : {false, true})
            {
                SCOPED_TRACE(juce::String(level.input) + ", " + juce::String(channels) + " channels, " +
                             (doublePrecision ? "double" : "float"));
                // Preparing again changes layout and precision on the same instance; each run
                // lasts a full second, so any state left from the previous run settles out.
                ASSERT_TRUE(plugin->prepare(kRate, kBlock, channels, doublePrecision));
                auto signal = constant(channels, static_cast<int>(kRate), level.input);
                plugin->processInBlocks(signal);
                const auto last = signal.getNumSamples() - 1;
                EXPECT_NEAR(juce::Decibels::gainToDecibels(signal.getSample(0, last) / level.input),
                            level.gainDb, 0.02);
                // Both channels carry the same input, so the last channel must match the first
                // exactly.
                EXPECT_EQ(signal.getSample(channels - 1, last), signal.getSample(0, last));
                if (channels == 2 && !doublePrecision)
                    stereoLeft = signal.getSample(0, last);
                else
                    EXPECT_NEAR(signal.getSample(0, last), stereoLeft, 1e-6f);
            }
        }
    }
}

// Extreme settings (-50 dB threshold, 50:1 and 20 dB of make-up) ensure that any processing
// leaking through the bypass would change the noise.
TEST_F(CorvaneCompressorVst3Test, BypassPassesTheAudioBitForBit)
{
    set("threshold", 0.0f);
    set("ratio", 1.0f);
    set("makeUpGain", 0.5f);
    plugin->setBypass(true);
    for (int channels : {1, 2})
    {
        for (bool doublePrecision : {false, true})
        {
            SCOPED_TRACE(juce::String(channels) + " channels, " + (doublePrecision ? "double" : "float"));
            ASSERT_TRUE(plugin->prepare(kRate, kBlock, channels, doublePrecision));
            const auto input = noise(channels, 10 * kBlock);
            auto signal = input;
            plugin->processInBlocks(signal);
            EXPECT_TRUE(bitIdentical(signal, input));
        }
    }
    plugin->setBypass(false);
    auto signal = noise(2, 10 * kBlock);
    plugin->processInBlocks(signal);
    // The tenth block's peak must stay below 0.9 for noise that reaches up to 1, which shows the
    // processing is back.
    EXPECT_LT(signal.getMagnitude(9 * kBlock, kBlock), 0.9f) << "compresses once the bypass is off";
}

TEST_F(CorvaneCompressorVst3Test, FloatHostsGetNoSubnormalTailAndKeepTheirFloatingPointModes)
{
    for (const double rate : {44100.0, 48000.0})
    {
        SCOPED_TRACE(rate);
        // Runs at two common rates. The helper's result counts non-zero outputs, subnormal outputs
        // and changes of floating-point mode.
        const auto tail = testsupport::runFloatImpulseTail(*plugin, rate, 3.0);
        EXPECT_GT(tail.nonZero, 0) << "the impulse comes through";
        EXPECT_EQ(tail.subnormals, 0) << "the first at sample " << tail.firstSubnormal;
        EXPECT_EQ(tail.modesChanged, 0);
    }
}

// A burst of NaN or infinity is forgotten within a block; silence after it is exact silence.
TEST_F(CorvaneCompressorVst3Test, RecoversFromNonFiniteInputAndFallsSilent)
{
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        for (bool doublePrecision : {false, true})
        {
            SCOPED_TRACE(juce::String(bad) + (doublePrecision ? " double" : " float"));
            ASSERT_TRUE(plugin->prepare(kRate, kBlock, 2, doublePrecision));
            auto signal = noise(2, 40 * kBlock);
            // Twenty bad samples go into the left channel of the fourth block only; from the fifth
            // block on, every sample in both channels must be finite.
            for (int i = 3 * kBlock + 10; i < 3 * kBlock + 30; ++i)
                signal.setSample(0, i, bad);
            plugin->processInBlocks(signal);
            for (int c = 0; c < 2; ++c)
                for (int i = 4 * kBlock; i < signal.getNumSamples(); ++i)
                    ASSERT_TRUE(std::isfinite(signal.getSample(c, i))) << "channel " << c << ", sample " << i;
            // The last block must still carry sound, so recovery does not come from muting the
            // output.
            EXPECT_GT(signal.getMagnitude(39 * kBlock, kBlock), 0.3f) << "still sounding";

            auto silence = constant(2, 20 * kBlock, 0.0f);
            plugin->processInBlocks(silence);
            // The output must be exactly zero, not merely small, over twenty blocks of silence.
            EXPECT_EQ(silence.getMagnitude(0, silence.getNumSamples()), 0.0f);
        }
    }
}
} // namespace
