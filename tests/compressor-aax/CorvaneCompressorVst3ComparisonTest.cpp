// One product, two formats: the AAX compressor against the VST3 compressor's engine owner
// (corvane::MainProcessor on its JUCE parameter tree) for the same input and settings. They sound the
// same; the test names each place where the two builds differ.
#include "CorvaneCompressorTestSupport.h"

#include "CompressorParameters.h"
#include "MainProcessor.h"
#include "ParameterTreeOwner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace compaaxtest;
namespace vst3id = corvane::ParameterIds;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// Holds the VST3 build's parameter tree and builds its MainProcessor on the first Process call, so
// every parameter set before audio is already in the tree when the engine is made.
class Vst3Compressor : public testsupport::ParameterTreeOwner
{
public:
    Vst3Compressor() : ParameterTreeOwner(corvane::createParameterLayout()) {}

    void Set(const char* id, float plain)
    {
        auto* parameter = tree.getParameter(id);
        // The plain value goes through the parameter's own range into the 0..1 form that
        // setValueNotifyingHost takes.
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plain));
    }

    // The engine as the shell makes it at prepareToPlay, then the input in host blocks of doubles.
    std::vector<std::vector<double>> Process(const Channels& input)
    {
        // The engine is made once, with the channel count of the first input. Later calls keep
        // feeding the same engine, so its envelopes and meter counters carry over between calls,
        // which the meter-tick test relies on.
        if (!engine)
            engine =
                std::make_unique<corvane::MainProcessor>(tree, kRate, kBlock, static_cast<int>(input.size()));
        const int frames = static_cast<int>(input[0].size());
        std::vector<std::vector<double>> output(input.size());
        for (int start = 0; start < frames; start += kBlock)
        {
            // The last block may be short: 48000 samples give 93 full blocks of 512 and one of
            // 384.
            const int length = std::min(kBlock, frames - start);
            juce::AudioBuffer<double> block(static_cast<int>(input.size()), length);
            for (size_t c = 0; c < input.size(); ++c)
                for (int i = 0; i < length; ++i)
                    block.setSample(static_cast<int>(c), i, input[c][static_cast<size_t>(start + i)]);
            // process works in place, so the same block is read back as the output.
            engine->process(block);
            for (size_t c = 0; c < input.size(); ++c)
                for (int i = 0; i < length; ++i)
                    output[c].push_back(block.getSample(static_cast<int>(c), i));
        }
        return output;
    }

    std::unique_ptr<corvane::MainProcessor> engine;
};

struct Setting
{
    const char* what;
    double values[params::kNumParams]; // AAX order and plain values
};

// VST3 ids in the AAX parameter order, so index i names the same parameter in both builds.
const char* const kVst3Ids[params::kNumParams] = {vst3id::inputGain,  vst3id::threshold,  vst3id::ratio,
                                                  vst3id::attack,     vst3id::release,    vst3id::autoRelease,
                                                  vst3id::makeUpGain, vst3id::ioMetering, vst3id::blend};

// Programme whose level moves through and above the threshold.
Channels Programme(int channels, int frames)
{
    Channels signal(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
    for (int n = 0; n < frames; ++n)
    {
        // A 3 Hz envelope between 0.1 and 1.0 swings the level through and above the threshold.
        // Each channel gets its own pitch (220 Hz, then 331 Hz) and its own phase offset, so the
        // channels differ.
        const double envelope = 0.55 + 0.45 * std::sin(2.0 * M_PI * 3.0 * n / kRate);
        for (int c = 0; c < channels; ++c)
            signal[c][n] =
                static_cast<float>(envelope * std::sin(2.0 * M_PI * (220.0 + 111.0 * c) * n / kRate + c));
    }
    return signal;
}

class CorvaneCompressorVst3ComparisonTest : public ::testing::TestWithParam<Setting>
{
};

TEST_P(CorvaneCompressorVst3ComparisonTest, SameInputAndSettingsSoundTheSame)
{
    // Stereo, then mono, each with fresh instances so neither run inherits state from the other.
    for (int channels : {2, 1})
    {
        Vst3Compressor vst3;
        CompressorHost aax;
        ASSERT_TRUE(aax.host.Setup(kRate, kBlock, channels));
        for (int i = 0; i < params::kNumParams; ++i)
        {
            // The VST3 tree takes floats, so the instantiated settings use only values both builds
            // hold exactly.
            vst3.Set(kVst3Ids[i], static_cast<float>(GetParam().values[i]));
            aax.Set(i, GetParam().values[i]);
        }
        const Channels input = Programme(channels, 48000);
        const auto expected = vst3.Process(input);
        const Channels actual = aax.host.Process(input);
        for (int c = 0; c < channels; ++c)
            for (size_t i = 0; i < input[0].size(); ++i)
                ASSERT_NEAR(expected[c][i], actual[c][i], 2e-6)
                    << GetParam().what << ", " << channels << " channels, sample " << i;
    }
}

// Values every parameter holds exactly in both builds (the VST3 parameters are floats on a grid).
INSTANTIATE_TEST_SUITE_P(
    Settings, CorvaneCompressorVst3ComparisonTest,
    ::testing::Values(Setting{"defaults", {0.0, -10.0, 1.5, 0.5, 1.0, 1.0, 0.0, 0.0, 100.0}},
                      Setting{"auto release", {3.0, -30.0, 4.0, 0.25, 0.5, 1.0, 6.0, 0.0, 100.0}},
                      Setting{"fixed release", {-2.0, -40.0, 10.0, 0.75, 2.0, 0.0, 12.0, 1.0, 100.0}},
                      Setting{"half blend", {0.0, -35.0, 3.0, 0.5, 1.0, 1.0, 4.0, 0.0, 50.0}},
                      Setting{"dry", {0.0, -50.0, 50.0, 0.0, 0.1, 1.0, 20.0, 0.0, 0.0}}),
    [](const ::testing::TestParamInfo<Setting>& test)
    {
        // GoogleTest names may not contain spaces, so "half blend" becomes half_blend.
        std::string name = test.param.what;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

// Differences the two builds are meant to have.
TEST(CorvaneCompressorVst3Differences, AaxMetersTickEvery512SamplesTheVst3OnesEvery1024)
{
    Vst3Compressor vst3;
    CompressorHost aax;
    ASSERT_TRUE(aax.host.Setup(kRate, kBlock));
    const Channels loud = Programme(2, 512);
    // After one 512-sample block the AAX engine has reached its first meter tick, while the VST3
    // engine, ticking every 1024 samples, has not. The second block brings the VST3 meter to its
    // tick.
    vst3.Process(loud);
    aax.host.Process(loud);
    EXPECT_EQ(0.0f, vst3.engine->getLevelMeter());
    EXPECT_GT(aax.Processor().GetEngine().getLevelMeter(), 0.0);
    vst3.Process(loud);
    EXPECT_GT(vst3.engine->getLevelMeter(), 0.0f);
}

TEST(CorvaneCompressorVst3Differences, GainReductionMeterStartsAtRestOnlyInTheAaxEngine)
{
    // The rest value of the gain reduction meter depends on the Deliverable, read here before any
    // processing: 1 for AAX and 0 for VST3.
    EXPECT_EQ(1.0, corvane::CComp(corvane::CComp::Deliverable::aax).getGainReductionMeter());
    EXPECT_EQ(0.0, corvane::CComp(corvane::CComp::Deliverable::vst3).getGainReductionMeter());
}

TEST(CorvaneCompressorVst3Differences, SameParametersWithTheirOwnTexts)
{
    Vst3Compressor vst3;
    // owned() adopts the new controller's reference, so it is released at the end of the test.
    auto aax = Steinberg::owned(new CorvaneCompressorController);
    for (int i = 0; i < params::kNumParams; ++i)
    {
        auto* parameter = vst3.tree.getParameter(kVst3Ids[i]);
        const IParam* record = aax->GetParam(i);
        EXPECT_EQ(parameter->getName(64), juce::String(record->GetName())) << i;
        const auto range = parameter->getNormalisableRange();
        EXPECT_NEAR(range.start, record->GetMin(), 1e-6) << i;
        EXPECT_NEAR(range.end, record->GetMax(), 1e-6) << i;
        // The VST3 default is normalised, so it goes back through the range to a plain value
        // first; 1e-5 allows for the float round trip.
        EXPECT_NEAR(range.convertFrom0to1(parameter->getDefaultValue()), record->GetDefault(), 1e-5) << i;
    }
    // I/O Metering reads "Output"/"Input" in the VST3 build and "on"/"off" here; both keep it out of
    // automation.
    auto* ioMetering = vst3.tree.getParameter(vst3id::ioMetering);
    EXPECT_EQ(juce::String("Output"), ioMetering->getText(1.0f, 64));
    EXPECT_EQ(juce::String("Input"), ioMetering->getText(0.0f, 64));
    EXPECT_FALSE(ioMetering->isAutomatable());
    EXPECT_FALSE(aax->GetParam(params::kIoMetering)->GetCanAutomate());
    // The VST3 ratio carries ":1" and the blend "%"; here neither has a unit.
    EXPECT_EQ(juce::String(":1"), vst3.tree.getParameter(vst3id::ratio)->getLabel());
    EXPECT_STREQ("", aax->GetParam(params::kRatio)->GetLabel());
    EXPECT_EQ(juce::String("%"), vst3.tree.getParameter(vst3id::blend)->getLabel());
    EXPECT_STREQ("", aax->GetParam(params::kBlend)->GetLabel());
}

// Bypassed, both pass the input; the VST3 owner shows its meters at rest itself, the AAX engine stands
// still and its controller shows the rest.
TEST(CorvaneCompressorVst3Differences, BypassPassesTheInputInBoth)
{
    Vst3Compressor vst3;
    CompressorHost aax;
    ASSERT_TRUE(aax.host.Setup(kRate, kBlock));
    vst3.Set(vst3id::threshold, -40.0f);
    aax.Set(params::kThreshold, -40.0);
    const Channels input = Programme(2, 2048);
    vst3.Process(input);
    aax.host.Process(input);
    const double aaxLevel = aax.Processor().GetEngine().getLevelMeter();

    // The VST3 bypass is called directly on its own copy of the first block, because
    // Vst3Compressor::Process only ever calls process.
    juce::AudioBuffer<double> block(2, kBlock);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kBlock; ++i)
            block.setSample(c, i, input[c][i]);
    vst3.engine->processBypassed(block);
    aax.host.SetBypass(true);
    const Channels bypassed =
        aax.host.Process(Channels{std::vector<float>(input[0].begin(), input[0].begin() + kBlock),
                                  std::vector<float>(input[1].begin(), input[1].begin() + kBlock)});
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kBlock; ++i)
        {
            ASSERT_EQ(input[c][i], bypassed[c][i]);
            // The AAX output must match exactly, and the VST3 one within 1e-7.
            ASSERT_NEAR(input[c][i], block.getSample(c, i), 1e-7);
        }
    // The VST3 owner resets its meters during bypass, while the AAX engine keeps its last level;
    // only the AAX controller shows rest, after the next 40 ms message.
    EXPECT_EQ(0.0f, vst3.engine->getLevelMeter());
    EXPECT_EQ(1.0f, vst3.engine->getGainReductionMeter());
    EXPECT_EQ(aaxLevel, aax.Processor().GetEngine().getLevelMeter());
    aaxtest::FrameworkPluginHost::Pump(40);
    EXPECT_EQ(0.0, aax.Controller().GetLevelMeterValue());
    EXPECT_EQ(1.0, aax.Controller().GetGainReductionMeterValue());
}
} // namespace
