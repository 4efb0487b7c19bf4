/*
 * Drives the EQ's editor in a real window through EditorFixture. It checks the first paint, the
 * controls' rectangles and the view size, and automation reaching a knob as the clock advances in
 * 40 ms steps. Mouse drags and wheel turns are checked against the host's gesture log, and the
 * meter is fed by gain messages and by the processor's own ticks. Further cases cover the version
 * label, a second editor at scale 2, and editors changed and rebuilt compared with one that never
 * opened. Knobs show frames of a strip; the cases show 0.5 as frame 31, 0.75 as 46 and 1.0 as 61.
 */
#include "TolvanEQTestSupport.h"

#include "BitmapEditorFixture.h"
#include "TolvanEQEditorArtwork.h"
#include "TolvanEQEditorLayout.h"

#include "IGraphicsWin.h"

#include <gmock/gmock.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
namespace layout = TolvanEQEditorLayout;

namespace
{
// Control indices: the background, the knobs in layout order, the meter, the version label.
constexpr int kFirstKnob = 1;
// Controls count from the background at 0, so with N knobs the meter is N+1 and the version label
// N+2, the last control.
constexpr int kMeter = kFirstKnob + static_cast<int>(std::size(layout::kKnobs));
constexpr int kVersion = kMeter + 1;

// Searches the layout's knobs for the parameter and returns its control index, or -1 when no knob
// edits it.
int KnobControl(int paramIdx)
{
    for (int i = 0; i < static_cast<int>(std::size(layout::kKnobs)); ++i)
        if (layout::kKnobs[i].paramIdx == paramIdx)
            return kFirstKnob + i;
    return -1;
}

// The EQ with its processor, its editor open in a host window, and the host's edit log.
class EqEditorTest : public editorprobe::EditorFixture<eqaaxtest::EqHost>
{
protected:
    // Artwork is provided before the fixture's SetUp, so the pictures are in place when the editor
    // is built.
    void SetUp() override
    {
        eqaaxtest::ProvideEditorArtwork();
        EditorFixture::SetUp();
    }

    int ShownFrame(int controlIdx, const bitmaplayout::Strip& strip)
    {
        return EditorFixture::ShownFrame(controlIdx, layout::kBackground, strip);
    }
    // The knob's strip comes from the same layout entry, found at the control index minus
    // kFirstKnob.
    int KnobFrame(int paramIdx)
    {
        const int control = KnobControl(paramIdx);
        return ShownFrame(control, *layout::kKnobs[control - kFirstKnob].strip);
    }
};

TEST_F(EqEditorTest, FirstPaintShowsEveryKnobAtItsDefault)
{
    // Each frequency starts at its own frame; every gain, every Q and the output start at 31,
    // mid-strip.
    const std::pair<int, int> expected[] = {
        {0, 17}, {1, 41}, {3, 49}, {6, 36},  {9, 46}, {11, 46},           // frequencies
        {2, 31}, {4, 31}, {7, 31}, {10, 31}, {5, 31}, {8, 31},  {12, 31}, // gains, Qs, output
    };
    for (const auto& [param, frame] : expected)
        EXPECT_EQ(KnobFrame(param), frame) << "parameter " << param;
    EXPECT_EQ(ShownFrame(kMeter, layout::kVu), 1);

    const w32test::Screen screen = w32test::ReadScreen(Window());
    EXPECT_EQ(screen.width, 920);
    EXPECT_EQ(screen.height, 315);
    // Row 314 is the last of the 315 rows; black there shows that the background picture stops
    // short of it.
    EXPECT_EQ(screen.At(400, 314), 0xFF000000u) << "the background leaves the window's bottom row";
    EXPECT_TRUE(SaveScreen("eq-aax-editor.png"));
}

TEST_F(EqEditorTest, ControlsSitWhereTheLayoutPutsThem)
{
    // Rectangles in control order from 1; the last two belong to the meter and the version label,
    // which lies over the emblem clicked later.
    const IRECT expected[] = {{52, 177, 98, 223},   {175, 213, 221, 259}, {173, 56, 224, 107},
                              {302, 213, 348, 259}, {308, 146, 344, 182}, {300, 56, 351, 107},
                              {426, 213, 472, 259}, {432, 146, 468, 182}, {424, 56, 475, 107},
                              {552, 213, 598, 259}, {550, 56, 601, 107},  {668, 177, 714, 223},
                              {811, 207, 862, 258}, {750, 87, 836, 124},  {53, 53, 100, 147}};
    ASSERT_EQ(Editor()->NControls(), kVersion + 1);
    for (int i = 0; i < static_cast<int>(std::size(expected)); ++i)
        EXPECT_EQ(Control(i + 1)->GetRECT(), expected[i]) << "control " << i + 1;
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), 920);
    EXPECT_EQ(size.getHeight(), 315);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
}

TEST_F(EqEditorTest, AutomationReachesTheKnobOnTheNextTickAndPaintsTwice)
{
    w32test::ClearBlitLog(Window());
    // Parameter 12 is the knob at {811, 207, 862, 258}, the rectangle the blits below must stay
    // in; 0.75 shows frame 46 after one 40 ms tick.
    Controller().setParamNormalized(12, 0.75);
    editorprobe::Advance(40);
    EXPECT_EQ(KnobFrame(12), 46);
    editorprobe::Advance(40);
    const std::vector<RECT> twoTicks = w32test::BlitLog(Window());
    EXPECT_EQ(twoTicks.size(), 2u);
    for (const RECT& r : twoTicks)
        EXPECT_TRUE(r.left >= 811 && r.top >= 207 && r.right <= 862 && r.bottom <= 258);
    // With the knob settled, a third tick must blit nothing, leaving the log at two.
    editorprobe::Advance(40);
    EXPECT_EQ(w32test::BlitLog(Window()).size(), 2u) << "the third tick paints nothing";
}

TEST_F(EqEditorTest, DraggingAKnobEditsInOneGesture)
{
    const IRECT knob = Control(KnobControl(2))->GetRECT(); // LowShelfGain, 51 pixels high
    w32test::MoveTo(knob.MidX(), knob.MidY());
    w32test::Press(w32test::Button::Left);
    // Steps of 3 pixels up to the knob's full 51-pixel height take the value to its top, 1.0, all
    // within one press.
    for (int dy = 3; dy <= 51; dy += 3)
        w32test::MoveTo(knob.MidX(), knob.MidY() - dy);
    w32test::Release(w32test::Button::Left);

    EXPECT_THAT(log->Gestures(), ::testing::ElementsAre("begin 2", "end 2"));
    EXPECT_TRUE(log->Balanced());
    const std::vector<double> values = log->Performed(2);
    ASSERT_FALSE(values.empty());
    // The values sent during the drag only rise, and one begin/end pair wraps them all.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_NEAR(values.back(), 1.0, 1e-9);
    editorprobe::Advance(40);
    EXPECT_EQ(KnobFrame(2), 61);
}

TEST_F(EqEditorTest, TheWheelEditsInOneGestureThatEndsAfterASecond)
{
    const IRECT knob = Control(KnobControl(12))->GetRECT();
    w32test::MoveTo(knob.MidX(), knob.MidY());
    // The window takes the focus so that the wheel messages reach it.
    SetFocus(Window());
    for (int notch = 0; notch < 3; ++notch)
        w32test::Wheel(120);
    // Three notches of 120 move the output from its default 0.5 by 0.01 each, to 0.53.
    EXPECT_NEAR(Controller().getParamNormalized(12), 0.53, 1e-9);
    // The gesture stays open 960 ms after the last notch and has ended by 1040 ms.
    editorprobe::Advance(960);
    EXPECT_THAT(log->Gestures(), ::testing::ElementsAre("begin 12"));
    editorprobe::Advance(80);
    EXPECT_THAT(log->Gestures(), ::testing::ElementsAre("begin 12", "end 12"));
    EXPECT_TRUE(log->Balanced());
}

TEST_F(EqEditorTest, TheMeterFollowsGainAndRestsWhileBypassed)
{
    // The window's clock alone: the processor's own ticks would send its silence meanwhile.
    const std::pair<double, int> cases[] = {{0.5, 31}, {1.0, 61}, {0.0, 1}, {-1.0 / 3.0, 1}};
    // Values past either end clamp: 0 and -1/3 both show frame 1, the meter at rest.
    for (const auto& [value, frame] : cases)
    {
        SendGain(value);
        w32test::Advance(40);
        EXPECT_EQ(ShownFrame(kMeter, layout::kVu), frame) << value;
    }
    SendGain(0.8);
    Controller().setParamNormalized(IPlugController::kBypassParamId, 1.0);
    // The meter falls to rest only on the first gain message after bypass, which is why the gain
    // is sent again.
    SendGain(0.8);
    w32test::Advance(40);
    EXPECT_EQ(ShownFrame(kMeter, layout::kVu), 1);
}

TEST_F(EqEditorTest, ThePluginsOwnGainTicksMoveTheMeter)
{
    // A full-scale block, then the processor's 40 ms "GAIN" tick and the window's redraw.
    ASSERT_TRUE(product->host.Setup(48000.0, 512, 2));
    // A 512-sample block at full scale; 80 ms cover the processor's 40 ms tick and the redraw
    // after it, which shows the top frame, 61.
    product->host.Process(aaxtest::Constant(2, 512, 1.0f));
    editorprobe::Advance(80);
    EXPECT_EQ(ShownFrame(kMeter, layout::kVu), 61);
}

TEST_F(EqEditorTest, ClickingTheEmblemShowsTheVersion)
{
    const w32test::Screen before = w32test::ReadScreen(Window());
    // The point (76, 80) lies inside the version control's rectangle {53, 53, 100, 147}; rows 135
    // to 146 at its bottom are compared before and after the click.
    w32test::Click(76, 80);
    editorprobe::Advance(40);
    const w32test::Screen after = w32test::ReadScreen(Window());
    int changed = 0;
    for (int y = 135; y < 147; ++y)
        for (int x = 53; x < 100; ++x)
            changed += before.At(x, y) != after.At(x, y);
    EXPECT_GT(changed, 10) << "black text in the emblem's strip";
    // The click edits no parameter, so no gesture is logged.
    EXPECT_TRUE(log->Gestures().empty());
}

// An editor of twice the size: the 2x strips, every position doubled.
class DoubleEditor : public IGraphicsWin
{
public:
    // Twice the 920 by 315 window; scale 2.0 selects the 2x strips, which the module supplies.
    explicit DoubleEditor(IPlugController* controller) : IGraphicsWin(controller, 1840, 630)
    {
        scale = 2.0;
        SetHInstance(TolvanEQModule());
    }
};

TEST_F(EqEditorTest, AtScaleTwoTheLayoutTakesThe2xSet)
{
    // The open view is detached and dropped before the new graphics are attached and the controls
    // rebuilt at scale 2.
    view->removed();
    view = nullptr;
    Controller().AttachGraphics(new DoubleEditor(&Controller()));
    Controller().RecreateControls();
    IGraphics* editor = Editor();
    ASSERT_EQ(editor->NControls(), kVersion + 1);
    EXPECT_EQ(editor->GetControl(KnobControl(12))->GetRECT(), IRECT(1622, 414, 1724, 517));
    EXPECT_EQ(editor->GetControl(kMeter)->GetRECT(), IRECT(1500, 174, 1671, 248));
    EXPECT_EQ(editor->GetControl(kVersion)->GetRECT(), IRECT(106, 106, 200, 294));
    ViewRect size;
    IPtr<IPlugView> doubled = owned(Controller().createView("editor"));
    ASSERT_EQ(doubled->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), 920) << "the view's size is in unscaled pixels";
}

// An editor showing moved knobs and a meter reading, changed and built again, beside a second EQ whose
// editor never was: both are sent the same values and meter readings throughout.
class EqEditorChangeTest : public EqEditorTest,
                           public ::testing::WithParamInterface<editorprobe::EditorChange>
{
};

TEST_P(EqEditorChangeTest, LeavesWhatANewEditorHas)
{
    // This EQ never opens an editor; it gets the same parameter values and meter readings, so its
    // state is what a new editor would show.
    editorprobe::FreshEditor<eqaaxtest::EqHost> fresh;
    SendToBoth(fresh, {{12, 0.75}, {2, 0.2}}, 0.8);
    w32test::Advance(40);
    // Values sent while the editor is being changed must also reach the rebuilt editor.
    ChangeEditor(GetParam(), [&] { SendToBoth(fresh, {{4, 0.9}}, 0.5); });
    SendToBoth(fresh, {{7, 0.1}}, 0.3);
    w32test::Advance(80);

    ExpectSameAs(fresh);
}

// One run for each entry of kEditorChanges, named by EditorChangeName.
INSTANTIATE_TEST_SUITE_P(Changes, EqEditorChangeTest, ::testing::ValuesIn(editorprobe::kEditorChanges),
                         editorprobe::EditorChangeName);
} // namespace
