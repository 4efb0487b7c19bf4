/*
 * Checks the compressor's controller as a VST3 host sees it, through the IEditController of a
 * CompressorHost that also holds the processor. The tests cover parameter infos and default texts,
 * the ratio knob's mapping, how switch values snap across host, engine and stored state, the
 * threshold marker, and the GAIN messages that drive both meters. Text and SendGain reach the
 * controller only through VST3 interfaces, as a host or the processor would.
 */
#include "CorvaneCompressorTestSupport.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace compaaxtest;

namespace
{
using aaxtest::Narrow;

class CorvaneCompressorControllerTest : public ::testing::Test
{
protected:
    IEditController& Controller() { return *comp.host.controller; }

    std::string Text(ParamID id, double normalized)
    {
        String128 text;
        // The controller writes the text into a String128, which is narrowed here for comparison.
        Controller().getParamStringByValue(id, normalized, text);
        return Narrow(text);
    }

    // The "GAIN" message as the processor sends it; NaN leaves that attribute out.
    void SendGain(double level, double gainReduction)
    {
        IPtr<HostMessage> message = owned(new HostMessage);
        message->setMessageID("GAIN");
        // An attribute left out must leave that meter where it was, which
        // GainMessageMovesEachMeterThatCameAlong relies on.
        if (!std::isnan(level))
            message->getAttributes()->setFloat("GAIN", level);
        if (!std::isnan(gainReduction))
            message->getAttributes()->setFloat("GAIN_REDUCTION", gainReduction);
        // The message goes in through the controller's IConnectionPoint, found by querying the
        // interface.
        EXPECT_EQ(kResultOk, FUnknownPtr<IConnectionPoint>(&Controller())->notify(message));
    }

    CompressorHost comp;
};

TEST_F(CorvaneCompressorControllerTest, NineParametersAsTheHostSeesThem)
{
    struct Expected
    {
        const char* title;
        const char* units;
        int32 stepCount;
        bool automatable;
        const char* defaultText;
    };
    const Expected expected[params::kNumParams] = {
        {"InputGain", "dB", 0, true, "0.0"},   {"Threshold", "dB", 0, true, "-10.0"},
        {"Ratio", "", 0, true, "1.50"},        {"Attack", "s", 0, true, "0.50"},
        {"Release", "s", 0, true, "1.00"},     {"AutoRelease", "", 1, true, "on"},
        {"MakeUpGain", "dB", 0, true, "0.00"}, {"I/O Metering", "", 1, false, "off"},
        {"Blend", "", 0, true, "100"},
    };
    // The controller reports one parameter more than the nine listed; the loop checks only the
    // first nine, whose ids equal their indexes.
    ASSERT_EQ(params::kNumParams + 1, Controller().getParameterCount());
    for (int32 i = 0; i < params::kNumParams; ++i)
    {
        ParameterInfo info{};
        ASSERT_EQ(kResultOk, Controller().getParameterInfo(i, info));
        EXPECT_EQ(static_cast<ParamID>(i), info.id);
        EXPECT_EQ(expected[i].title, Narrow(info.title));
        EXPECT_EQ(expected[i].units, Narrow(info.units));
        EXPECT_EQ(expected[i].stepCount, info.stepCount) << i;
        EXPECT_EQ(expected[i].automatable, (info.flags & ParameterInfo::kCanAutomate) != 0) << i;
        EXPECT_EQ(expected[i].defaultText, Text(info.id, info.defaultNormalizedValue)) << i;
    }
}

TEST_F(CorvaneCompressorControllerTest, RatioMarksSitAtTheirKnobPositions)
{
    // The knob positions at each step of 0.2 must map to these ratios in both directions.
    const double marks[][2] = {{0.0, 1.5}, {0.2, 2.0}, {0.4, 3.0}, {0.6, 5.0}, {0.8, 10.0}, {1.0, 50.0}};
    for (const auto& [normalized, ratio] : marks)
    {
        EXPECT_DOUBLE_EQ(ratio, Controller().normalizedParamToPlain(params::kRatio, normalized));
        EXPECT_DOUBLE_EQ(normalized, Controller().plainParamToNormalized(params::kRatio, ratio));
    }
}

TEST_F(CorvaneCompressorControllerTest, ProcessorAndControllerDefineTheSameParameters)
{
    aaxtest::ExpectSameParameters(comp.Processor(), comp.Controller());
}

// Whatever value reaches a switch, from the host or from a stored state, the text the host shows, the
// engine's setting and the controller's own reading are the same position.
TEST_F(CorvaneCompressorControllerTest, SwitchesShowWhatTheEngineDoes)
{
    EXPECT_EQ("off", Text(params::kAutoRelease, 0.3));
    EXPECT_EQ("on", Text(params::kAutoRelease, 0.7));
    // The metering switch turns on at exactly 0.5; 0.49 still reads off.
    EXPECT_EQ("off", Text(params::kIoMetering, 0.49));
    EXPECT_EQ("on", Text(params::kIoMetering, 0.5));

    ASSERT_TRUE(comp.host.Setup(48000.0, 512));
    comp.host.SetParameter(params::kAutoRelease, 0.3);
    comp.host.SetParameter(params::kIoMetering, 0.7);
    comp.host.Process(Constant(2, 16, 0.0f));
    // Values set between the steps snap: auto release at 0.3 is off in the engine and reads back
    // 0, metering at 0.7 reads back 1, and output metering hides the marker.
    EXPECT_FALSE(comp.Processor().GetEngine().getAutoRelease());
    EXPECT_EQ(0.0, Controller().getParamNormalized(params::kAutoRelease));
    EXPECT_EQ(1.0, Controller().getParamNormalized(params::kIoMetering));
    EXPECT_FALSE(comp.Controller().IsThresholdMarkerVisible());

    // A stored state with in-between switch values: 0.3 is off and 0.7 on, on both sides.
    std::vector<uint8_t> state = comp.host.GetProcessorState();
    const double autoRelease = 0.3;
    const double ioMetering = 0.7;
    // The stored state holds one 8-byte double per parameter from byte 20 on. Auto release (index
    // 5) sits at bytes 60..67 and I/O metering (index 7) at bytes 76..83.
    std::memcpy(state.data() + 20 + 8 * params::kAutoRelease, &autoRelease, 8);
    std::memcpy(state.data() + 20 + 8 * params::kIoMetering, &ioMetering, 8);
    CompressorHost restored;
    ASSERT_TRUE(restored.host.Setup(48000.0, 512));
    restored.host.RestoreProcessorState(state);
    restored.host.Process(Constant(2, 16, 0.0f));
    // After restoring, the processor, its engine and the controller all agree on the snapped
    // positions.
    EXPECT_FALSE(restored.Processor().GetEngine().getAutoRelease());
    EXPECT_EQ(0.0, restored.Processor().GetParam(params::kAutoRelease)->GetValue());
    EXPECT_EQ(1.0, restored.Processor().GetParam(params::kIoMetering)->GetValue());
    EXPECT_EQ(0.0, restored.Controller().GetParam(params::kAutoRelease)->GetValue());
    EXPECT_FALSE(restored.Controller().IsThresholdMarkerVisible());
    // What it saves again is the position, not the stray value.
    const std::vector<uint8_t> saved = restored.host.GetProcessorState();
    double v;
    // The saved value is read back from the same offset, and it must be 0.0 rather than 0.3.
    std::memcpy(&v, saved.data() + 20 + 8 * params::kAutoRelease, 8);
    EXPECT_EQ(0.0, v);
}

TEST_F(CorvaneCompressorControllerTest, ThresholdMarkerFollowsTheThresholdAndHidesForOutputMetering)
{
    // At the default threshold of -10 dB the marker is at its top position, 1.0.
    EXPECT_EQ(1.0, comp.Controller().GetThresholdMarkerValue());
    EXPECT_TRUE(comp.Controller().IsThresholdMarkerVisible());
    // The marker is linear in the threshold between -50 dB (0) and -10 dB (1).
    const double positions[][2] = {{-50.0, 0.0}, {-30.0, 0.5}, {-10.0, 1.0}};
    for (const auto& [threshold, position] : positions)
    {
        Controller().setParamNormalized(params::kThreshold, comp.Normalized(params::kThreshold, threshold));
        EXPECT_DOUBLE_EQ(position, comp.Controller().GetThresholdMarkerValue()) << threshold;
    }
    Controller().setParamNormalized(params::kIoMetering, 1.0);
    EXPECT_FALSE(comp.Controller().IsThresholdMarkerVisible());
    // Turning output metering off shows the marker again, at the position of the threshold set
    // last.
    Controller().setParamNormalized(params::kIoMetering, 0.0);
    EXPECT_TRUE(comp.Controller().IsThresholdMarkerVisible());
    EXPECT_DOUBLE_EQ(1.0, comp.Controller().GetThresholdMarkerValue());
}

TEST_F(CorvaneCompressorControllerTest, GainMessageMovesEachMeterThatCameAlong)
{
    // The meters start at rest: level 0 and gain reduction 1.
    EXPECT_EQ(0.0, comp.Controller().GetLevelMeterValue());
    EXPECT_EQ(1.0, comp.Controller().GetGainReductionMeterValue());
    SendGain(0.5, 0.75);
    EXPECT_EQ(0.5, comp.Controller().GetLevelMeterValue());
    EXPECT_EQ(0.75, comp.Controller().GetGainReductionMeterValue());
    const double nothing = std::numeric_limits<double>::quiet_NaN();
    SendGain(0.6, nothing);
    EXPECT_EQ(0.6, comp.Controller().GetLevelMeterValue());
    EXPECT_EQ(0.75, comp.Controller().GetGainReductionMeterValue());
    SendGain(nothing, 0.25);
    EXPECT_EQ(0.6, comp.Controller().GetLevelMeterValue());
    EXPECT_EQ(0.25, comp.Controller().GetGainReductionMeterValue());
    // Readings outside 0..1 are clamped, so 1.5 gives 1 and -0.2 gives 0.
    SendGain(1.5, -0.2);
    EXPECT_EQ(1.0, comp.Controller().GetLevelMeterValue());
    EXPECT_EQ(0.0, comp.Controller().GetGainReductionMeterValue());

    // With parameter 0x10000 at 1.0, the meters return to rest and stay there even when a message
    // arrives.
    Controller().setParamNormalized(0x10000, 1.0);
    SendGain(0.5, 0.75);
    EXPECT_EQ(0.0, comp.Controller().GetLevelMeterValue());
    EXPECT_EQ(1.0, comp.Controller().GetGainReductionMeterValue());
}

TEST_F(CorvaneCompressorControllerTest, MakesTheEditorViewOnlyUnderItsName)
{
    // The view name is case-sensitive: only "editor" makes a view, and the test releases it to
    // balance the reference it received.
    EXPECT_EQ(nullptr, Controller().createView("Editor"));
    Steinberg::IPlugView* view = Controller().createView("editor");
    ASSERT_NE(nullptr, view);
    view->release();
}
} // namespace
