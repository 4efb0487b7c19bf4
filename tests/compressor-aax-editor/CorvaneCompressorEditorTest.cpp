/*
 * Drives the compressor's bitmap editor through EditorFixture over a CompressorHost. Each test
 * clicks controls, sets parameters, sends gain readings and advances the timer, then reads back
 * from the screen which frame of each strip is painted. EControl follows the editor's attach
 * order, so its values serve as control indexes. The level needle and the threshold marker share
 * one rectangle, so LevelFrame and MarkerFrame tell the two apart by trying each marker frame
 * beneath the needle. A parameterised suite changes and rebuilds an editor and then compares it
 * with an editor that never existed.
 */
#include "CorvaneCompressorTestSupport.h"

#include "BitmapEditorFixture.h"
#include "CorvaneCompressorEditorArtwork.h"
#include "CorvaneCompressorEditorLayout.h"

#include "IMeterControl.h"

#include "CompressorMeterControl.h"

#include <gmock/gmock.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
namespace layout = CorvaneCompressorEditorLayout;

namespace
{
// Control indexes in the order the editor attached them, with the background at 0. kNumControls is
// checked against NControls, so a control added to the editor must be added here in its place.
enum EControl
{
    kBackground,
    kInputGain,
    kThreshold,
    kRatio,
    kAttack,
    kRelease,
    kAutoRelease,
    kMakeUpGain,
    kIoMetering,
    kBlend,
    kMarker,
    kLevel,
    kGainReduction,
    kVersion,
    kNumControls
};

class CompressorEditorTest : public editorprobe::EditorFixture<compaaxtest::CompressorHost>
{
protected:
    void SetUp() override
    {
        // The pictures are registered before the fixture's own SetUp runs.
        compaaxtest::ProvideEditorArtwork();
        EditorFixture::SetUp();
    }

    int Frame(int controlIdx, const bitmaplayout::Strip& strip)
    {
        // Reads the control's rectangle on screen against the background strip to find which frame
        // of strip is shown.
        return ShownFrame(controlIdx, layout::kBackground, strip);
    }
    // The level needle's frame over the marker's.
    int LevelFrame(int markerFrame)
    {
        const IBitmap marker = Strip(layout::kMarker);
        std::vector<editorprobe::Layer> below;
        // Marker frame 0 stands for a hidden marker, so no layer is put under the needle.
        if (markerFrame > 0)
            below.push_back({&marker, markerFrame});
        return ShownFrame(kLevel, layout::kBackground, layout::kNeedle, below);
    }
    // The marker's frame under a level needle showing levelFrame; 0 when the marker is hidden.
    int MarkerFrame(int levelFrame)
    {
        // Tries every marker frame from 0 (hidden) upward. It returns the first one under which
        // the needle reads as levelFrame, and -1 when none does.
        for (int m = 0; m <= layout::kMarker.frames; ++m)
            if (LevelFrame(m) == levelFrame)
                return m;
        return -1;
    }
    void SetPlain(int paramIdx, double plain)
    {
        // The plain value goes through the controller's own conversion, so the tests can give
        // thresholds in dB.
        Controller().setParamNormalized(paramIdx, Controller().plainParamToNormalized(paramIdx, plain));
    }
    void Click(int controlIdx)
    {
        const IRECT& r = Control(controlIdx)->GetRECT();
        // Clicks the middle of the control's rectangle.
        w32test::Click(r.MidX(), r.MidY());
    }
};

TEST_F(CompressorEditorTest, FirstPaintShowsEveryControlAtItsDefault)
{
    EXPECT_EQ(Frame(kInputGain, layout::kLargeKnob), 31);
    EXPECT_EQ(Frame(kThreshold, layout::kLargeKnob), 61);
    EXPECT_EQ(Frame(kRatio, layout::kLargeKnob), 1);
    EXPECT_EQ(Frame(kAttack, layout::kLargeKnob), 31);
    EXPECT_EQ(Frame(kRelease, layout::kLargeKnob), 15);
    EXPECT_EQ(Frame(kMakeUpGain, layout::kLargeKnob), 1);
    EXPECT_EQ(Frame(kBlend, layout::kMediumKnob), 61);
    EXPECT_EQ(Frame(kAutoRelease, layout::kPushButton), 2) << "on";
    EXPECT_EQ(Frame(kIoMetering, layout::kSwitch), 1) << "input metering";
    // After the processor's ticks the needles show what it reported.
    editorprobe::Advance(40);
    // Maps a 0..1 meter reading to needle frames 1..61, rounding to the nearest: 0.5 gives 1 + 30
    // = 31.
    const auto needleFrame = [](double v) { return 1 + static_cast<int>(60.0 * v + 0.5); };
    // 51 is the marker frame for the default threshold of -10 dB, as the marker test below shows.
    EXPECT_EQ(LevelFrame(51), needleFrame(Controller().GetLevelMeterValue()));
    EXPECT_EQ(Frame(kGainReduction, layout::kNeedle), needleFrame(Controller().GetGainReductionMeterValue()));
    EXPECT_TRUE(SaveScreen("compressor-aax-editor.png"));
}

TEST_F(CompressorEditorTest, ControlsSitWhereTheLayoutPutsThem)
{
    // expected[i] is the rectangle of control i + 1, so the background is skipped; the marker and
    // the level needle share the rectangle {418, 92, 504, 129}.
    const IRECT expected[] = {{51, 180, 102, 231},  {300, 68, 351, 119},  {173, 68, 224, 119},
                              {173, 180, 224, 231}, {300, 180, 351, 231}, {244, 131, 276, 163},
                              {793, 68, 844, 119},  {440, 199, 481, 229}, {796, 186, 842, 232},
                              {418, 92, 504, 129},  {418, 92, 504, 129},  {626, 138, 712, 175},
                              {53, 53, 100, 147}};
    ASSERT_EQ(Editor()->NControls(), kNumControls);
    for (int i = 0; i < static_cast<int>(std::size(expected)); ++i)
        EXPECT_EQ(Control(i + 1)->GetRECT(), expected[i]) << "control " << i + 1;
    EXPECT_EQ(dynamic_cast<::IMeterControl*>(Control(kLevel)), nullptr) << "the compressor's own meter";
    // The level meter is the compressor's own IMeterControl from corvaneaax, not the library's
    // global one.
    EXPECT_NE(dynamic_cast<corvaneaax::IMeterControl*>(Control(kLevel)), nullptr);
}

TEST_F(CompressorEditorTest, TheMarkerFollowsTheThresholdAndHidesUnderOutputMetering)
{
    // A level of 0 rests the needle on frame 1, which is what MarkerFrame(1) looks under.
    SendGain(0.0, 1.0);
    // Thresholds of -50, -30 and -10 dB give marker frames 11, 31 and 51.
    const std::pair<double, int> cases[] = {{-50.0, 11}, {-30.0, 31}, {-10.0, 51}};
    for (const auto& [threshold, frame] : cases)
    {
        SetPlain(1, threshold);
        w32test::Advance(40);
        EXPECT_EQ(MarkerFrame(1), frame) << threshold << " dB";
    }
    SetPlain(1, -30.0);
    // Parameter 7 is the I/O metering switch; 1.0 selects output metering, which hides the marker.
    SetPlain(7, 1.0);
    w32test::Advance(40);
    EXPECT_EQ(MarkerFrame(1), 0) << "hidden while the needle shows the output";
    SetPlain(7, 0.0);
    w32test::Advance(40);
    EXPECT_EQ(MarkerFrame(1), 31);
}

TEST_F(CompressorEditorTest, TheNeedlesFollowGainAndRestWhileBypassed)
{
    // Level 0.5 gives frame 1 + 30 = 31 and gain reduction 0.75 gives 1 + 45 = 46; later, level
    // 0.9 gives 1 + 54 = 55.
    SendGain(0.5, 0.75);
    w32test::Advance(40);
    EXPECT_EQ(LevelFrame(51), 31);
    EXPECT_EQ(Frame(kGainReduction, layout::kNeedle), 46);

    SendGain(0.9); // no gain reduction value: that needle stays
    w32test::Advance(40);
    EXPECT_EQ(LevelFrame(51), 55);
    EXPECT_EQ(Frame(kGainReduction, layout::kNeedle), 46);

    Controller().setParamNormalized(IPlugController::kBypassParamId, 1.0);
    SendGain(0.5, 0.75);
    w32test::Advance(40);
    // While bypassed, the same readings leave the needles at rest: level on frame 1, gain
    // reduction on frame 61.
    EXPECT_EQ(LevelFrame(51), 1);
    EXPECT_EQ(Frame(kGainReduction, layout::kNeedle), 61);
}

TEST_F(CompressorEditorTest, TheAutoReleaseButtonCyclesAndAltRestoresItsDefault)
{
    // Auto release (parameter 5) starts on, so the first click sends 0 within one gesture, and the
    // button shows frame 1.
    Click(kAutoRelease);
    EXPECT_THAT(log->events, ::testing::ElementsAre("begin 5", "perform 5 0.000", "end 5"));
    editorprobe::Advance(40);
    EXPECT_EQ(Frame(kAutoRelease, layout::kPushButton), 1);
    log->Clear();
    w32test::Advance(600); // no double click
    Click(kAutoRelease);
    EXPECT_THAT(log->events, ::testing::ElementsAre("begin 5", "perform 5 1.000", "end 5"));
    log->Clear();

    w32test::Advance(600);
    Click(kAutoRelease);
    w32test::Advance(600);
    // An Alt-click sets the parameter back to its default of on, whatever the toggling did before;
    // the gestures must still pair up.
    w32test::HoldKey(VK_MENU, true);
    Click(kAutoRelease);
    w32test::HoldKey(VK_MENU, false);
    EXPECT_EQ(Controller().getParamNormalized(5), 1.0) << "Alt restores on";
    EXPECT_TRUE(log->Balanced());
    editorprobe::Advance(40);
    EXPECT_EQ(Frame(kAutoRelease, layout::kPushButton), 2);
}

TEST_F(CompressorEditorTest, ADoubleClickIsOneMoreClickInsideItsOwnGesture)
{
    Click(kAutoRelease);
    // From on, the first click turns it off and the double click turns it back on. Each press
    // opens and closes its own gesture.
    Click(kAutoRelease); // within the double-click time: the second press is a double click
    EXPECT_EQ(Controller().getParamNormalized(5), 1.0);
    EXPECT_THAT(log->Gestures(), ::testing::ElementsAre("begin 5", "end 5", "begin 5", "end 5"));
    EXPECT_TRUE(log->Balanced());
}

TEST_F(CompressorEditorTest, ASwitchAutomatedBetweenItsStepsTurnsOverWithOneClick)
{
    struct Case
    {
        int control;
        const bitmaplayout::Strip* strip;
        double automated; // what the host sets
        int shownFrame;   // the step it snapped to: 1 off, 2 on
    };
    // 0.3 snaps to off and 0.7 to on for both the push button and the switch.
    const Case cases[] = {
        {kAutoRelease, &layout::kPushButton, 0.3, 1},
        {kAutoRelease, &layout::kPushButton, 0.7, 2},
        {kIoMetering, &layout::kSwitch, 0.3, 1},
        {kIoMetering, &layout::kSwitch, 0.7, 2},
    };
    for (const Case& c : cases)
    {
        const int param = Control(c.control)->ParamIdx();
        SCOPED_TRACE("parameter " + std::to_string(param) + " at " + std::to_string(c.automated));
        Controller().setParamNormalized(param, c.automated);
        w32test::Advance(40);
        EXPECT_EQ(Frame(c.control, *c.strip), c.shownFrame);

        log->Clear();
        w32test::Advance(600); // no double click
        Click(c.control);
        // A click turns over the shown step rather than the stray automated value: from off it
        // sends 1.0 and from on 0.0.
        const double turnedOver = c.shownFrame == 1 ? 1.0 : 0.0;
        EXPECT_EQ(log->Performed(param), std::vector<double>{turnedOver});
        EXPECT_EQ(Controller().getParamNormalized(param), turnedOver);
        w32test::Advance(40);
        // 3 - shownFrame swaps frame 1 and frame 2.
        EXPECT_EQ(Frame(c.control, *c.strip), 3 - c.shownFrame);
    }
}

TEST_F(CompressorEditorTest, TheMeteringSwitchTogglesAndMovesTheMarker)
{
    // I/O metering starts off (0), so one click sets it to 1 within a single gesture.
    Click(kIoMetering);
    EXPECT_EQ(Controller().getParamNormalized(7), 1.0);
    EXPECT_THAT(log->Gestures(), ::testing::ElementsAre("begin 7", "end 7"));
    SendGain(0.0, 1.0);
    w32test::Advance(40);
    EXPECT_EQ(Frame(kIoMetering, layout::kSwitch), 2);
    EXPECT_EQ(MarkerFrame(1), 0);
}

TEST_F(CompressorEditorTest, AMeterWhoseFramesAreAdjacentDrawsFrameOne)
{
    const IBitmap needle = Strip(layout::kNeedle);
    const IRECT place(10, 10, 96, 47);
    // The two frame counts given to the constructor differ by one. Even a reading of 0.9 must then
    // show frame 1.
    auto* adjacent = new corvaneaax::IMeterControl(&Controller(), place, needle, 20, 21);
    Editor()->AttachControl(adjacent);
    adjacent->SetValueFromPlug(0.9, false);
    w32test::Advance(40);
    EXPECT_EQ(
        editorprobe::ShownFrame(w32test::ReadScreen(Window()), place, Strip(layout::kBackground), needle), 1);
}

// An editor showing moved knobs and switches, meter readings and a hidden threshold marker, changed and
// built again, beside a second compressor whose editor never was: both are sent the same values and
// meter readings throughout.
class CompressorEditorChangeTest : public CompressorEditorTest,
                                   public ::testing::WithParamInterface<editorprobe::EditorChange>
{
};

TEST_P(CompressorEditorChangeTest, LeavesWhatANewEditorHas)
{
    // A second host whose editor never opened; SendToBoth gives both hosts the same parameter
    // values and gain readings.
    editorprobe::FreshEditor<compaaxtest::CompressorHost> fresh;
    // Threshold -30 dB, the ratio moved, output metering (the marker hidden).
    SendToBoth(fresh, {{1, 0.5}, {2, 0.4}, {7, 1.0}}, 0.8, 0.4);
    w32test::Advance(40);
    // The callback sends values while the editor is being changed, so both hosts must still end up
    // with them.
    ChangeEditor(GetParam(), [&] { SendToBoth(fresh, {{1, 0.25}}, 0.6, 0.7); }); // threshold -40 dB
    // Make-up gain moved and auto release turned off after the change.
    SendToBoth(fresh, {{6, 0.3}, {5, 0.0}}, 0.3, 0.9);
    w32test::Advance(80);

    // The changed editor must show on screen what the fresh host's editor shows.
    ExpectSameAs(fresh);
}

// One instance for each entry of kEditorChanges, named by EditorChangeName.
INSTANTIATE_TEST_SUITE_P(Changes, CompressorEditorChangeTest,
                         ::testing::ValuesIn(editorprobe::kEditorChanges), editorprobe::EditorChangeName);
} // namespace
