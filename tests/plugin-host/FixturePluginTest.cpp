// The fixture product loaded from its .vst3 bundle, driven the way a host drives it.
#include "HostedPlugin.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
using ardix::testhost::HostedPlugin;

// JUCE's VST3 wrapper derives a parameter's VST3 id from its string id.
juce::String vst3IdOf(const juce::String& parameterId)
{
    // Clearing the top bit keeps the hash non-negative once it is cast to int, so the id is the
    // decimal text of a value from 0 to 2147483647. The tests compare parameter ids in this form
    // and pass command-line ids in it too.
    return juce::String(static_cast<int>(static_cast<uint32_t>(parameterId.hashCode()) & 0x7fffffffu));
}

// Size of the product's own state: a 20-byte head followed by three 8-byte values. The tests read
// the gain as a double at offset 20 and a flag byte at offset 12.
constexpr int chunkSize = 20 + 8 * 3;
// The trailer must carry the text JUCEPrivateData 16 bytes in, so a full chunk is 44 + 31 = 75
// bytes.
constexpr int juceTrailerSize = 31; // JUCE's wrapper appends its own private data after our chunk

class FixturePluginTest : public testing::Test
{
protected:
    // Each test gets a freshly loaded instance. A failed load stops the test with the loader's
    // error text, so later dereferences never see null.
    void SetUp() override
    {
        juce::String error;
        plugin = HostedPlugin::load(juce::File(ARDIX_FIXTURE_BUNDLE), error);
        ASSERT_NE(plugin, nullptr) << error;
    }

    std::unique_ptr<HostedPlugin> plugin;
};

TEST_F(FixturePluginTest, ReportsNameCategoryAndParametersInLayoutOrder)
{
    EXPECT_EQ(plugin->getName(), "Ardix Fixture");
    EXPECT_EQ(plugin->getDescription().manufacturerName, "Quorindal");
    EXPECT_EQ(plugin->getDescription().version, "2.0.4");
    EXPECT_EQ(plugin->getDescription().category, "Fx");

    const auto parameters = plugin->getParameters();
    ASSERT_EQ(parameters.size(), 4u) << "three of the layout, then the host bypass";
    struct Expected
    {
        const char* id;
        const char* name;
        const char* defaultText;
        const char* minimumText;
        const char* maximumText;
    };
    // Texts differ in precision from one parameter to the next: gain shows one decimal, frequency
    // seven, and invert uses Off/On labels.
    const Expected expected[] = {
        {"gain", "Gain", "0.0", "-24.0", "24.0"},
        {"frequency", "Frequency", "1000.0000000", "20.0000000", "20000.0000000"},
        {"invert", "Invert", "Off", "Off", "On"},
    };
    for (size_t i = 0; i < 3; ++i)
    {
        // Ids are compared in their VST3 form, because the host sees only the hashed ids and not
        // the string ids.
        EXPECT_EQ(parameters[i].id, vst3IdOf(expected[i].id)) << i;
        EXPECT_EQ(parameters[i].name, expected[i].name);
        EXPECT_EQ(parameters[i].defaultText, expected[i].defaultText);
        EXPECT_EQ(parameters[i].minimumText, expected[i].minimumText);
        EXPECT_EQ(parameters[i].maximumText, expected[i].maximumText);
    }
    EXPECT_EQ(parameters[3].name, "Bypass");
    // The bypass parameter is also reachable through the instance; 100 is the longest name
    // allowed, which leaves room for the whole word.
    EXPECT_EQ(plugin->getInstance().getBypassParameter()->getName(100), "Bypass");
}

TEST_F(FixturePluginTest, ProcessesMonoAndStereoInBothPrecisions)
{
    // The gain range of -24 to +24 dB is spread over 0..1, so 0.5 is 0 dB and each 1/48 is 1 dB;
    // 0.5 + 6/48 = 0.625 asks for +6 dB.
    ASSERT_TRUE(plugin->setParameter(vst3IdOf("gain"), 0.5f + 6.0f / 48.0f)); // +6 dB
    for (int channels : {1, 2})
    {
        for (bool doublePrecision : {false, true})
        {
            // Each of the four runs prepares the same instance again with a new channel count and
            // precision. The gain set above must survive each new prepare.
            ASSERT_TRUE(plugin->prepare(48000.0, 256, channels, doublePrecision));
            juce::AudioBuffer<float> signal(channels, 1000);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 1000; ++i)
                    signal.setSample(c, i, 0.1f * std::sin(0.01f * static_cast<float>(i)));
            // An untouched copy of the input, kept to compare against after processing in place.
            const juce::AudioBuffer<float> input(signal);
            plugin->processInBlocks(signal);
            const auto gain = juce::Decibels::decibelsToGain(6.0);
            // Every 37th sample is checked against the input times about 1.995, within 1e-6.
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 1000; i += 37)
                    ASSERT_NEAR(signal.getSample(c, i), input.getSample(c, i) * gain, 1e-6)
                        << channels << " channels, double " << doublePrecision << ", sample " << i;
        }
    }
}

TEST_F(FixturePluginTest, RefusesMismatchedLayouts)
{
    auto& instance = plugin->getInstance();
    juce::AudioProcessor::BusesLayout monoToStereo;
    monoToStereo.inputBuses.add(juce::AudioChannelSet::mono());
    monoToStereo.outputBuses.add(juce::AudioChannelSet::stereo());
    // A layout with mono in and stereo out must be refused, while the processing test shows that
    // mono-to-mono and stereo-to-stereo both work.
    EXPECT_FALSE(instance.setBusesLayout(monoToStereo));
}

TEST_F(FixturePluginTest, BypassLeavesTheAudioAlone)
{
    // Normalised 1.0 is the top of the gain range, +24 dB, a factor of about 15.85.
    plugin->setParameter(vst3IdOf("gain"), 1.0f);
    plugin->setBypass(true);
    EXPECT_TRUE(plugin->isBypassed());
    // Bypass is set before prepare. The block of zeros, with a single 0.5 at index 3, must pass
    // through unchanged.
    ASSERT_TRUE(plugin->prepare(44100.0, 64, 2, true));
    juce::AudioBuffer<double> block(2, 64);
    block.setSample(0, 3, 0.5);
    plugin->process(block);
    EXPECT_EQ(block.getSample(0, 3), 0.5);

    plugin->setBypass(false);
    // The same block is processed again with bypass off, so the 0.5 left untouched comes back
    // multiplied by the +24 dB gain.
    plugin->process(block);
    EXPECT_NEAR(block.getSample(0, 3), 0.5 * juce::Decibels::decibelsToGain(24.0), 1e-5);
}

TEST_F(FixturePluginTest, ChunkIsOursPlusJuceTrailerAndRoundTrips)
{
    // Gain at its top, invert on and bypass on, so the chunk holds values that differ from the
    // defaults.
    plugin->setParameter(vst3IdOf("gain"), 1.0f);
    plugin->setParameter(vst3IdOf("invert"), 1.0f);
    plugin->setBypass(true);
    const auto chunk = plugin->getComponentState();
    ASSERT_EQ(chunk.getSize(), static_cast<size_t>(chunkSize + juceTrailerSize));
    const auto* bytes = static_cast<const uint8_t*>(chunk.getData());
    // With invert and bypass both on, the byte at offset 12 reads 1.
    EXPECT_EQ(bytes[12], 1);
    double gain;
    // The gain is stored as a double in decibels, not in its normalised 0..1 form: the 1.0 set
    // above reads back as 24.0.
    std::memcpy(&gain, bytes + 20, 8);
    EXPECT_EQ(gain, 24.0);
    EXPECT_EQ(juce::String::fromUTF8(reinterpret_cast<const char*>(bytes) + chunkSize + 16, 15),
              "JUCEPrivateData");

    juce::String error;
    // A second instance from the same bundle must accept the whole state, trailer included, and
    // then write back byte-identical state.
    auto other = HostedPlugin::load(juce::File(ARDIX_FIXTURE_BUNDLE), error);
    ASSERT_NE(other, nullptr) << error;
    other->setComponentState(chunk);
    EXPECT_TRUE(other->isBypassed());
    EXPECT_EQ(other->getParameters()[0].valueText, "24.0");
    EXPECT_EQ(other->getParameters()[2].valueText, "On");
    EXPECT_EQ(other->getComponentState(), chunk);
}

TEST_F(FixturePluginTest, DamagedChunksChangeNothing)
{
    // 0.75 sets the gain to +12 dB, so the good chunk differs from a fresh instance's state.
    plugin->setParameter(vst3IdOf("gain"), 0.75f);
    const auto good = plugin->getComponentState();
    const auto* goodBytes = static_cast<const uint8_t*>(good.getData());

    // One byte short of our chunk, then the trailer intact (JUCE's wrapper reads the trailer first).
    juce::MemoryBlock shorter(goodBytes, chunkSize - 1);
    shorter.append(goodBytes + chunkSize, juceTrailerSize);
    juce::String error;
    auto other = HostedPlugin::load(juce::File(ARDIX_FIXTURE_BUNDLE), error);
    ASSERT_NE(other, nullptr) << error;
    // A fresh instance's state is the baseline. Refusing the short chunk must leave that state the
    // same byte for byte.
    const auto fresh = other->getComponentState();
    other->setComponentState(shorter);
    EXPECT_EQ(other->getComponentState(), fresh);

    // A NaN gain keeps the current gain.
    juce::MemoryBlock nanGain(good);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Only the 8-byte gain at offset 20 is replaced; the rest of the chunk, trailer included,
    // stays as written.
    std::memcpy(static_cast<uint8_t*>(nanGain.getData()) + 20, &nan, 8);
    other->setComponentState(nanGain);
    // The good chunk's gain would have been 12.0. Reading 0.0, the fresh default, shows that the
    // NaN gain was not applied.
    EXPECT_EQ(other->getParameters()[0].valueText, "0.0");
}

TEST(FixturePluginCommandLineTest, ProcessesAWavFileAndSavesTheChunk)
{
    // createTempFile yields an unused path, which is then made into a directory for the input, the
    // outputs and the saved state.
    const auto folder = juce::File::createTempFile("host-run");
    ASSERT_TRUE(folder.createDirectory());
    const auto input = folder.getChildFile("in.wav");
    {
        juce::AudioBuffer<float> signal(2, 3000);
        // A constant +0.25 on the left and -0.25 on the right, so a polarity flip is easy to spot.
        for (int i = 0; i < 3000; ++i)
            signal.setSample(0, i, 0.25f), signal.setSample(1, i, -0.25f);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(input.createOutputStream().release(), 48000.0, 2, 32, {}, 0));
        ASSERT_NE(writer, nullptr);
        ASSERT_TRUE(writer->writeFromAudioSampleBuffer(signal, 0, 3000));
    }

    // The same command line runs once for each processing precision. Each run writes its own
    // output file and overwrites state.bin.
    for (const char* precision : {"float", "double"})
    {
        const auto output = folder.getChildFile(juce::String("out-") + precision + ".wav");
        const auto state = folder.getChildFile("state.bin");
        juce::ChildProcess host;
        // The arguments ask the host to load the bundle, set invert to 1 by its VST3 id, and
        // prepare at 48 kHz with 512-sample blocks in stereo. They then ask it to process the
        // file, save the state and print the state's size.
        ASSERT_TRUE(host.start(juce::StringArray{
            ARDIX_PLUGIN_HOST, ARDIX_FIXTURE_BUNDLE, "set", vst3IdOf("invert"), "1", "prepare", "48000",
            "512", "stereo", precision, "process", input.getFullPathName(), output.getFullPathName(),
            "save-state", state.getFullPathName(), "state-size"}));
        // The output is read before waiting, so it can be shown if the exit code is not 0.
        const auto printed = host.readAllProcessOutput();
        ASSERT_TRUE(host.waitForProcessToFinish(30000));
        ASSERT_EQ(host.getExitCode(), 0u) << printed;
        // The printed size must equal the 75 bytes of a full chunk, and the saved file must be
        // that size too.
        EXPECT_EQ(printed.trim(), juce::String(chunkSize + juceTrailerSize));
        EXPECT_EQ(state.getSize(), chunkSize + juceTrailerSize);

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader(
            wav.createReaderFor(output.createInputStream().release(), true));
        ASSERT_NE(reader, nullptr);
        ASSERT_EQ(reader->lengthInSamples, 3000);
        juce::AudioBuffer<float> processed(2, 3000);
        reader->read(&processed, 0, 3000, 0, true, true);
        // Invert is on and the gain stays at its 0 dB default, so each channel comes out as its
        // exact negation. This is checked at the last sample on the left and the first on the
        // right.
        EXPECT_EQ(processed.getSample(0, 2999), -0.25f);
        EXPECT_EQ(processed.getSample(1, 0), 0.25f);
    }

    juce::ChildProcess bad;
    // Setting an id given as 12345 is expected to make the host exit with code 1.
    ASSERT_TRUE(bad.start(juce::StringArray{ARDIX_PLUGIN_HOST, ARDIX_FIXTURE_BUNDLE, "set", "12345", "0.5"}));
    bad.readAllProcessOutput();
    ASSERT_TRUE(bad.waitForProcessToFinish(30000));
    EXPECT_EQ(bad.getExitCode(), 1u);
    folder.deleteRecursively();
}
} // namespace
