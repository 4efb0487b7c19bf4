// The test editor in a host window, driven as a user and a host would: the first paint, the redraw
// timer on the driven clock, the host's edit gestures for every kind of mouse input, and a snapshot.
#include "GraphicsTestSupport.h"
#include "IVersionControl.h"
#include "TestEditor.h"

#include <memory>
#include <sys/stat.h>

using namespace graphicstest;
using namespace testeditor;
using w32test::Button;

namespace
{
// This is where the editor window sits inside the host window. X() and Y() add it to turn editor
// coordinates into screen coordinates.
constexpr int kHostX = 40;
constexpr int kHostY = 30;
// Milliseconds of the driven clock per redraw tick. 25 ticks make the one-second wheel timeout.
constexpr std::uint32_t kTick = 40;

// This is the pixel the tests expect at a control's top-left corner when it shows a given frame:
// opaque alpha with the frame number in the low bits. For example, frame 31 gives 0xFF00001F.
std::uint32_t Signature(int frame)
{
    return 0xFF000000u | static_cast<std::uint32_t>(frame);
}

class TestEditorTest : public GraphicsFixture
{
protected:
    // Controls are created before RedrawParamControls so they take their parameters' values before
    // the first paint. The blit and event logs are cleared last, so each test sees only what it
    // causes itself.
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        editor = MakeEditor();
        editor->SetHInstance(GraphicsTestModule());
        CreateControls(editor, controller);
        controller->RedrawParamControls();
        hostWindow = std::make_unique<w32test::HostWindow>(kHostX, kHostY, 1000, 400);
        window = static_cast<HWND>(editor->OpenWindow(hostWindow->Handle()));
        ASSERT_NE(nullptr, window);
        w32test::Advance(kTick); // the first tick paints everything
        w32test::ClearBlitLog(window);
        log->Clear();
    }
    void TearDown() override
    {
        // The editor's window is closed while its host parent still exists, and only then is the
        // host destroyed.
        editor->CloseWindow();
        hostWindow.reset();
        GraphicsFixture::TearDown();
    }

    // Editor coordinates to the screen, for the user's pointer.
    static int X(int x) { return kHostX + x; }
    static int Y(int y) { return kHostY + y; }
    w32test::Screen Screen() const { return w32test::ReadScreen(window); }
    std::uint32_t FrameAt(const IRECT& r) const { return Screen().At(r.L, r.T); }
    double Value(int control) const { return editor->GetControl(control)->GetValue(); }
    // Presses at the centre and moves in three equal steps, then releases. For dy = -51 the
    // pointer goes up 17, 34 and 51 pixels, which is why a drag performs three values.
    void Drag(const IRECT& r, int dy)
    {
        w32test::MoveTo(X(r.MidX()), Y(r.MidY()));
        w32test::Press(Button::Left);
        for (int step = 1; step <= 3; ++step)
            w32test::MoveTo(X(r.MidX()), Y(r.MidY() + dy * step / 3));
        w32test::Release(Button::Left);
    }

    IGraphicsWin* editor = nullptr;
    std::unique_ptr<w32test::HostWindow> hostWindow;
    HWND window = nullptr;
};
} // namespace

TEST_F(TestEditorTest, TheFirstTickPaintsEveryControlAtItsParametersValue)
{
    const w32test::Screen screen = Screen();
    // The gain knob starts at 0.5, and 1 + trunc(60 × 0.5 + 0.5) gives frame 31.
    EXPECT_EQ(Signature(31), FrameAt(kGainRect)) << "0 dB is the middle of -16 .. 16";
    EXPECT_EQ(Signature(17), FrameAt(kHighPassRect)) << "a clamped knob at 0 shows first + 1";
    EXPECT_EQ(Signature(3), FrameAt(kBandLowRect)) << "3 % gives 1 + trunc(60 x 0.03 + 0.5)";
    EXPECT_EQ(Signature(1), FrameAt(kMeterRect));
    EXPECT_EQ(0xFF000000u, screen.At(5, 314))
        << "the background sits a pixel high: the bottom row stays bare";
    EXPECT_NE(0xFF000000u, screen.At(5, 313));
    EXPECT_EQ(0, w32test::UnvalidatedPaints());
}

// Sets gain to 0.8, band high to 0.65 and the meter to 0.7, then clicks the version area and waits
// three ticks so everything is painted. mkdir's result is ignored because the directory may
// already exist.
TEST_F(TestEditorTest, WritesASnapshotOfTheEditor)
{
    // The version shows while it is clicked; the meter and a knob away from their rest.
    controller->setParamNormalized(0, 0.8);
    controller->setParamNormalized(3, 0.65);
    editor->GetControl(kMeter)->SetValueFromPlug(0.7, false);
    // (70, 70) lies inside kVersionRect but above kVersionTextRect, which starts at y 135. That is
    // the click that shows the version.
    w32test::Click(X(70), Y(70));
    w32test::Advance(3 * kTick);
    const w32test::Screen screen = Screen();
    mkdir(ARDIX_ARTIFACTS_DIR, 0755);
    LICE_MemBitmap shot(screen.width, screen.height);
    std::copy(screen.pixels.begin(), screen.pixels.end(), shot.getBits());
    EXPECT_TRUE(LICE_WritePNG(ARDIX_ARTIFACTS_DIR "/test-editor.png", &shot));
}

TEST_F(TestEditorTest, IdleTicksPaintNothingAndAnAutomatedValueIsPaintedOnTwoTicks)
{
    w32test::Advance(10 * kTick);
    EXPECT_TRUE(w32test::BlitLog(window).empty());

    // 0.75 gives 1 + trunc(60 × 0.75 + 0.5) = frame 46.
    controller->setParamNormalized(0, 0.75);
    w32test::Advance(kTick);
    EXPECT_EQ(Signature(46), FrameAt(kGainRect));
    w32test::Advance(kTick);
    EXPECT_EQ(2u, w32test::BlitLog(window).size());
    w32test::Advance(kTick);
    const std::vector<RECT> blits = w32test::BlitLog(window);
    ASSERT_EQ(2u, blits.size()) << "the third tick paints nothing";
    // Each blit stays inside the gain knob's rectangle, so an automated value repaints only its
    // own control.
    for (const RECT& r : blits)
    {
        EXPECT_GE(r.left, kGainRect.L);
        EXPECT_GE(r.top, kGainRect.T);
        EXPECT_LE(r.right, kGainRect.R);
        EXPECT_LE(r.bottom, kGainRect.B);
    }
    EXPECT_TRUE(log->events.empty()) << "a value from the host is not sent back";
}

TEST_F(TestEditorTest, ADragIsOneGestureOfRisingValues)
{
    // -51 is the gain knob's full height (258 - 207).
    Drag(kGainRect, -51);
    EXPECT_DOUBLE_EQ(1.0, Value(kGain)) << "gearing 2: twice the knob's height sweeps the range";
    EXPECT_TRUE(log->Balanced());
    EXPECT_EQ((std::vector<std::string>{"begin 0", "end 0"}), log->Gestures());
    const std::vector<double> performed = log->Performed(0);
    ASSERT_EQ(3u, performed.size());
    EXPECT_TRUE(std::is_sorted(performed.begin(), performed.end()));
    EXPECT_DOUBLE_EQ(16.0, controller->GetParam(0)->GetValue());

    // Both the parameter and the control go back to 0.5, so the Ctrl drag starts from the middle.
    controller->setParamNormalized(0, 0.5);
    editor->GetControl(kGain)->SetValueFromPlug(0.5, false);
    log->Clear();
    w32test::Advance(1000); // not a double click
    w32test::HoldKey(VK_CONTROL, true);
    Drag(kGainRect, -51);
    w32test::HoldKey(VK_CONTROL, false);
    // With Ctrl the same 51 pixels move 0.5 / 10 = 0.05 instead of 0.5, so the value goes from 0.5
    // to 0.55.
    EXPECT_NEAR(0.55, Value(kGain), 1e-12) << "Ctrl is ten times finer";
    EXPECT_TRUE(log->Balanced());
}

// Less than WHEEL_DELTA does nothing. Each notch adds 0.01, or 0.001 with Ctrl, so 0.5 → 0.51 →
// 0.511, and two notches down reach 0.491. One gesture covers all three and closes 25 ticks (1000
// ms) after the last notch.
TEST_F(TestEditorTest, WheelNotchesMakeOneGestureThatEndsASecondAfterTheLastStep)
{
    w32test::MoveTo(X(kGainRect.MidX()), Y(kGainRect.MidY()));
    w32test::Wheel(60);
    EXPECT_TRUE(log->events.empty()) << "less than a notch moves nothing and opens nothing";
    EXPECT_DOUBLE_EQ(0.5, Value(kGain));

    w32test::Wheel(WHEEL_DELTA);
    EXPECT_DOUBLE_EQ(0.51, Value(kGain));
    w32test::HoldKey(VK_CONTROL, true);
    w32test::Wheel(WHEEL_DELTA);
    w32test::HoldKey(VK_CONTROL, false);
    EXPECT_NEAR(0.511, Value(kGain), 1e-12);
    w32test::Wheel(-2 * WHEEL_DELTA);
    EXPECT_NEAR(0.491, Value(kGain), 1e-12);
    EXPECT_EQ((std::vector<std::string>{"begin 0"}), log->Gestures()) << "three wheel events, one gesture";

    w32test::Advance(24 * kTick);
    EXPECT_EQ(1u, log->Gestures().size());
    w32test::Advance(kTick);
    EXPECT_EQ((std::vector<std::string>{"begin 0", "end 0"}), log->Gestures()) << "ended on the 25th tick";
    EXPECT_TRUE(log->Balanced());
}

// The gain knob's wheel gesture would stay open for a second. Turning band high (parameter 3)
// after 5 ticks must end gesture 0 before gesture 3 begins.
TEST_F(TestEditorTest, TurningASecondKnobEndsTheFirstKnobsWheelGestureFirst)
{
    w32test::MoveTo(X(kGainRect.MidX()), Y(kGainRect.MidY()));
    w32test::Wheel(WHEEL_DELTA);
    w32test::Advance(5 * kTick);
    w32test::MoveTo(X(kBandHighRect.MidX()), Y(kBandHighRect.MidY()));
    w32test::Wheel(WHEEL_DELTA);
    w32test::Advance(30 * kTick);
    EXPECT_EQ((std::vector<std::string>{"begin 0", "end 0", "begin 3", "end 3"}), log->Gestures());
    EXPECT_TRUE(log->Balanced());
}

// After 12 ticks (480 ms) the wheel gesture is still open, so only CloseWindow can end it. The
// second half reopens the window, starts a drag on band low (parameter 2), then destroys the host
// window under it.
TEST_F(TestEditorTest, ClosingTheWindowMidGestureEndsTheGestureBeforeTheWindowDies)
{
    w32test::MoveTo(X(kGainRect.MidX()), Y(kGainRect.MidY()));
    w32test::Wheel(WHEEL_DELTA);
    w32test::Advance(12 * kTick); // half a second
    editor->CloseWindow();
    EXPECT_EQ((std::vector<std::string>{"begin 0", "end 0"}), log->Gestures());

    window = static_cast<HWND>(editor->OpenWindow(hostWindow->Handle()));
    w32test::MoveTo(X(kBandLowRect.MidX()), Y(kBandLowRect.MidY()));
    w32test::Press(Button::Left);
    w32test::MoveTo(X(kBandLowRect.MidX()), Y(kBandLowRect.MidY() - 5));
    DestroyWindow(hostWindow->Handle()); // the host tears its window down first, mid-drag
    EXPECT_FALSE(editor->WindowIsOpen()) << "no stale handle";
    // The release arrives after the window is gone, and the log must still be balanced.
    w32test::Release(Button::Left);
    EXPECT_TRUE(log->Balanced());
    EXPECT_EQ("end 2", log->Gestures().back());
}

TEST_F(TestEditorTest, ARightClickOnAKnobShowsItsEmptyMenuAndEditsNothing)
{
    const int menusBefore = w32test::MenusShown();
    // The right click shows exactly one menu, and that menu has no items.
    w32test::Click(X(kGainRect.MidX()), Y(kGainRect.MidY()), Button::Right);
    EXPECT_EQ(menusBefore + 1, w32test::MenusShown());
    EXPECT_TRUE(w32test::LastMenu().empty());
    EXPECT_TRUE(log->events.empty()) << "no begin, no change, no end on the release";
    EXPECT_DOUBLE_EQ(0.5, Value(kGain));
}

// Starts from 0.75. Alt is released before the pointer moves onto band high, and the release there
// must still finish the gain knob's single gesture with one perform of the default 0.5.
TEST_F(TestEditorTest, AnAltClickRestoresTheDefaultInOneGestureEvenWhenThePointerLeaves)
{
    controller->setParamNormalized(0, 0.75);
    w32test::HoldKey(VK_MENU, true);
    w32test::MoveTo(X(kGainRect.MidX()), Y(kGainRect.MidY()));
    w32test::Press(Button::Left);
    w32test::HoldKey(VK_MENU, false);
    w32test::MoveTo(X(kBandHighRect.MidX()), Y(kBandHighRect.MidY())); // off the knob, onto another
    w32test::Release(Button::Left);
    EXPECT_DOUBLE_EQ(0.5, Value(kGain));
    EXPECT_EQ((std::vector<std::string>{"begin 0", "end 0"}), log->Gestures());
    EXPECT_EQ((std::vector<double>{0.5}), log->Performed(0));
    EXPECT_TRUE(log->Balanced());
}

// By default the second click 100 ms later counts as a double click and opens no gesture of its
// own. The 1000 ms wait keeps the next pair from chaining onto the first.
TEST_F(TestEditorTest, ADoubleClickKeepsTheGesturesBalanced)
{
    w32test::Click(X(kGainRect.MidX()), Y(kGainRect.MidY()));
    w32test::Advance(100);
    w32test::Click(X(kGainRect.MidX()), Y(kGainRect.MidY()));
    EXPECT_EQ((std::vector<std::string>{"begin 0", "end 0"}), log->Gestures());
    EXPECT_TRUE(log->Balanced());

    log->Clear();
    editor->GetControl(kGain)->SetMouseDblAsSingleClick(true);
    w32test::Advance(1000);
    w32test::Click(X(kGainRect.MidX()), Y(kGainRect.MidY()));
    w32test::Advance(100);
    w32test::Click(X(kGainRect.MidX()), Y(kGainRect.MidY()));
    EXPECT_EQ((std::vector<std::string>{"begin 0", "end 0", "begin 0", "end 0"}), log->Gestures())
        << "a double click taken as a click is a press of its own";
}

// The right press during the left drag ends gesture 0, and the later releases must open nothing
// new.
TEST_F(TestEditorTest, ASecondButtonDuringADragEndsTheDragsGesture)
{
    w32test::MoveTo(X(kGainRect.MidX()), Y(kGainRect.MidY()));
    w32test::Press(Button::Left);
    w32test::MoveTo(X(kGainRect.MidX()), Y(kGainRect.MidY() - 10));
    w32test::Press(Button::Right);
    w32test::Release(Button::Right);
    w32test::Release(Button::Left);
    EXPECT_TRUE(log->Balanced());
    EXPECT_EQ((std::vector<std::string>{"begin 0", "end 0"}), log->Gestures());
}

// The fake container claims the mouse-down with the Command modifier. It records the control's
// parameter index as a string along with the modifiers.
TEST_F(TestEditorTest, AClickTheAaxHostHandlesReachesNeitherTheParameterNorTheControl)
{
    FakeViewContainer container;
    container.mouseDownResult = AAX_SUCCESS;
    container.hostModifiers = AAX_eModifiers_Command;
    editor->SetViewContainer(&container);
    // The drag's moves and release must not reach the parameter either, because the host took the
    // press.
    Drag(kGainRect, -30);
    ASSERT_EQ(1u, container.mouseDowns.size());
    EXPECT_EQ("0", container.mouseDowns[0].first);
    EXPECT_EQ(static_cast<uint32_t>(AAX_eModifiers_Command), container.mouseDowns[0].second);
    EXPECT_TRUE(log->events.empty()) << "no begin, no perform from the drag, no end";
    EXPECT_DOUBLE_EQ(0.5, Value(kGain));
    EXPECT_TRUE(editor->GetControl(kBandLow)->IsDirty()) << "every control marked for redrawing";

    w32test::Click(X(80), Y(60)); // the version label has no parameter: never offered to the host
    EXPECT_EQ(1u, container.mouseDowns.size());
    editor->SetViewContainer(nullptr);
}

// kVersionTextRect spans y 135..147 inside kVersionRect (53..147). A click at y 140 hits the text,
// while a click at y 80 is outside it and shows the version.
TEST_F(TestEditorTest, TheVersionShowsFor29TicksAfterAClickOutsideItsText)
{
    const IRECT& strip = kVersionTextRect;
    const auto stripPixels = [&]
    {
        std::vector<std::uint32_t> pixels;
        const w32test::Screen screen = Screen();
        for (int y = strip.T; y < strip.B; ++y)
            for (int x = strip.L; x < strip.R; ++x)
                pixels.push_back(screen.At(x, y));
        return pixels;
    };
    const std::vector<std::uint32_t> bare = stripPixels();
    w32test::Click(X(76), Y(140));
    w32test::Advance(3 * kTick);
    EXPECT_EQ(bare, stripPixels()) << "a click on the text itself does nothing";

    w32test::Click(X(76), Y(80));
    // The version stays on screen for each of 29 ticks (1160 ms) and goes on the 30th. After that,
    // one more tick repaints nothing.
    for (int tick = 1; tick <= 29; ++tick)
    {
        w32test::Advance(kTick);
        ASSERT_NE(bare, stripPixels()) << "tick " << tick;
    }
    w32test::Advance(kTick);
    EXPECT_EQ(bare, stripPixels()) << "erased on the 30th tick";
    w32test::ClearBlitLog(window);
    w32test::Advance(kTick);
    EXPECT_TRUE(w32test::BlitLog(window).empty());

    // Clicks again 20 ticks into a display, then waits 20 more ticks. That is 40 ticks after the
    // first click but only 20 after the second, so the strip is still drawn.
    w32test::Click(X(76), Y(80));
    w32test::Advance(20 * kTick);
    w32test::Click(X(76), Y(80)); // a second click restarts the display
    w32test::Advance(20 * kTick);
    EXPECT_NE(bare, stripPixels());
}

TEST_F(TestEditorTest, KeysOverAKnobAreUnhandledAndGoToTheHostOnce)
{
    w32test::MoveTo(X(kGainRect.MidX()), Y(kGainRect.MidY()));
    hostWindow->ClearReceived();
    // A key over a knob is not handled, so it must reach the host window exactly once and edit
    // nothing.
    w32test::KeyPress('A');
    int keyDowns = 0;
    for (const auto& received : hostWindow->Received())
        keyDowns += received.first == WM_KEYDOWN && received.second == 'A';
    EXPECT_EQ(1, keyDowns);
    EXPECT_TRUE(log->events.empty());
}
