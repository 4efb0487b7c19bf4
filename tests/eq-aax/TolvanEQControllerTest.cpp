/*
 * Checks the EQ's controller as a VST3 host reaches it through EqHost. The cases cover the
 * thirteen parameters and the bypass with their titles, units and default texts, and frequency
 * values at set knob positions, converted both ways. They also cover agreement with the
 * processor's parameters, the GAIN message that moves the meter, the meter resting while bypassed,
 * and the editor view's name. Host-facing calls go through Controller(), while eq.Controller()
 * reaches the plug-in's own controller for GetParam and GetMeterValue.
 */
#include "TolvanEQTestSupport.h"

#include "pluginterfaces/base/ustring.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace eqaaxtest;

namespace
{
using aaxtest::Narrow;

class TolvanEQControllerTest : public ::testing::Test
{
protected:
    IEditController& Controller() { return *eq.host.controller; }

    // Uses the id as the parameter index, which holds for these parameters because their ids equal
    // their indices, then formats the default normalized value.
    std::string TextAtDefault(ParamID id)
    {
        ParameterInfo info{};
        Controller().getParameterInfo(static_cast<int32>(id), info);
        String128 text;
        Controller().getParamStringByValue(id, info.defaultNormalizedValue, text);
        return Narrow(text);
    }

    // The "GAIN" message as the processor sends it; NaN leaves the attribute out.
    tresult SendGain(double value, const char* id = "GAIN")
    {
        // Built as the processor would send it and delivered through the controller's
        // IConnectionPoint; the message name doubles as the attribute name.
        IPtr<HostMessage> message = owned(new HostMessage);
        message->setMessageID(id);
        if (!std::isnan(value))
            message->getAttributes()->setFloat("GAIN", value);
        return FUnknownPtr<IConnectionPoint>(&Controller())->notify(message);
    }

    EqHost eq;
};

TEST_F(TolvanEQControllerTest, ThirteenParametersAndTheBypassAsTheHostSeesThem)
{
    struct Expected
    {
        const char* title;
        const char* units;
        const char* defaultText;
    };
    const Expected expected[params::kNumParams] = {
        {"HiPassFreq", "Hz", "20.0"},   {"LowShelfFreq", "Hz", "120.0"}, {"LowShelfGain", "dB", "0.0"},
        {"LowMidFreq", "Hz", "600.0"},  {"LowMidGain", "dB", "0.0"},     {"LowMidQ", "", "2.333"},
        {"HiMidFreq", "Hz", "5000.0"},  {"HiMidGain", "dB", "0.0"},      {"HiMidQ", "", "2.333"},
        {"HiShelfFreq", "Hz", "10000"}, {"HiShelfGain", "dB", "0.0"},    {"LowPassFreq", "Hz", "22000"},
        {"Gain", "dB", "0.0"},
    };
    // The bypass comes after the thirteen parameters, so the host counts kNumParams + 1.
    ASSERT_EQ(params::kNumParams + 1, Controller().getParameterCount());
    for (int32 i = 0; i < params::kNumParams; ++i)
    {
        ParameterInfo info{};
        ASSERT_EQ(kResultOk, Controller().getParameterInfo(i, info));
        EXPECT_EQ(static_cast<ParamID>(i), info.id);
        EXPECT_EQ(expected[i].title, Narrow(info.title));
        EXPECT_EQ(expected[i].units, Narrow(info.units));
        EXPECT_EQ(0, info.stepCount) << i; // continuous
        EXPECT_EQ(ParameterInfo::kCanAutomate, info.flags);
        EXPECT_EQ(expected[i].defaultText, TextAtDefault(info.id)) << i;
        const IParam* param = eq.Controller().GetParam(i);
        // The normalized default the host sees agrees with the plug-in's own conversion of its
        // plain default.
        EXPECT_DOUBLE_EQ(param->ToNormalizedParam(param->GetDefault()), info.defaultNormalizedValue);
    }
    ParameterInfo bypass{};
    ASSERT_EQ(kResultOk, Controller().getParameterInfo(params::kNumParams, bypass));
    // The bypass sits at index kNumParams but carries id 0x10000, apart from the others, whose ids
    // equal their indices.
    EXPECT_EQ(0x10000u, bypass.id);
    EXPECT_TRUE(bypass.flags & ParameterInfo::kIsBypass);
}

TEST_F(TolvanEQControllerTest, FrequencyMarksSitAtTheirKnobPositions)
{
    struct Mark
    {
        int index;
        double normalized;
        double plain;
    };
    const Mark marks[] = {
        {params::kHiPassFreq, 0.168478, 36.0},     {params::kHiPassFreq, 0.543478, 105.0},
        {params::kLowShelfFreq, 0.744565, 130.0},  {params::kLowMidFreq, 0.581522, 300.0},
        {params::kHiMidFreq, 0.798913, 10000.0},   {params::kHiShelfFreq, 0.246217, 5000.0},
        {params::kLowPassFreq, 0.809783, 16000.0}, {params::kLowPassFreq, 1.0, 22000.0},
    };
    // Each mark is checked both ways, plain from normalized and back, to double precision.
    for (const Mark& mark : marks)
    {
        EXPECT_DOUBLE_EQ(mark.plain, Controller().normalizedParamToPlain(mark.index, mark.normalized));
        EXPECT_DOUBLE_EQ(mark.normalized, Controller().plainParamToNormalized(mark.index, mark.plain));
    }
}

TEST_F(TolvanEQControllerTest, ProcessorAndControllerDefineTheSameParameters)
{
    aaxtest::ExpectSameParameters(eq.Processor(), eq.Controller());
}

TEST_F(TolvanEQControllerTest, GainMessageMovesTheMeterWithinItsScale)
{
    struct Case
    {
        double sent;
        double shown;
    };
    // 1.7 clamps to 1.0 and -1/3 to 0.0; values within 0 to 1 show as sent.
    const Case cases[] = {{0.5, 0.5}, {-1.0 / 3.0, 0.0}, {0.0, 0.0}, {1.0, 1.0}, {1.7, 1.0}, {0.25, 0.25}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(kResultOk, SendGain(c.sent));
        EXPECT_EQ(c.shown, eq.Controller().GetMeterValue()) << c.sent;
    }
    // Without the attribute, or under another name, the meter stays; the message still counts as handled.
    EXPECT_EQ(kResultOk, SendGain(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(0.25, eq.Controller().GetMeterValue());
    EXPECT_EQ(kResultOk, SendGain(0.75, "GAINS"));
    EXPECT_EQ(0.25, eq.Controller().GetMeterValue());
}

TEST_F(TolvanEQControllerTest, BypassedMeterRestsWhateverArrives)
{
    SendGain(0.8);
    // 0x10000 is the bypass parameter's id, the one the first test found at index kNumParams.
    Controller().setParamNormalized(0x10000, 1.0);
    EXPECT_EQ(0.8, eq.Controller().GetMeterValue()); // until the next message
    SendGain(0.9);
    EXPECT_EQ(0.0, eq.Controller().GetMeterValue());
    // Once bypassed, even a message under another name keeps the meter at 0.0.
    SendGain(0.9, "Other");
    EXPECT_EQ(0.0, eq.Controller().GetMeterValue());
    Controller().setParamNormalized(0x10000, 0.0);
    SendGain(0.9);
    EXPECT_EQ(0.9, eq.Controller().GetMeterValue());
}

TEST_F(TolvanEQControllerTest, MakesTheEditorViewOnlyUnderItsName)
{
    // The view name is case-sensitive: "Editor" yields none, and the view made for "editor" is the
    // caller's to release.
    EXPECT_EQ(nullptr, Controller().createView("Editor"));
    Steinberg::IPlugView* view = Controller().createView("editor");
    ASSERT_NE(nullptr, view);
    view->release();
}
} // namespace
