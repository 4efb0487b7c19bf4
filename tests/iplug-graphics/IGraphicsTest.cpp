// IGraphics without a window: strip frames, the redraw pass, hit tests and mouse routing, values from
// the plug, text and the font cache.
#include "GraphicsTestSupport.h"
#include "IBitmapControl.h"
#include "TestEditor.h"

#include "lice_text.h"

#include <memory>

using namespace graphicstest;

namespace
{
// Gives each test a fresh editor. Probe attaches a ProbeControl and returns it, so tests can read
// the probe's draws, calls and lastMod.
class IGraphicsTest : public GraphicsFixture
{
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        editor = MakeEditor();
    }
    ProbeControl* Probe(const IRECT& r, int paramIdx)
    {
        auto* probe = new ProbeControl(controller, r, paramIdx);
        editor->AttachControl(probe);
        return probe;
    }
    void DrawAll()
    {
        IRECT all(0, 0, editor->Width(), editor->Height());
        // Drawing the whole editor also leaves the whole editor as the area that DrawBitmap may
        // paint into.
        editor->Draw(&all);
    }

    IGraphicsWin* editor = nullptr;
};

// A strip of one column whose pixel in row r is r, so that a drawn pixel tells its source row.
std::unique_ptr<LICE_MemBitmap> RowNumbers(int width, int height)
{
    auto bitmap = std::make_unique<LICE_MemBitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->getBits()[y * width + x] = 0xFF000000u | static_cast<LICE_pixel>(x * 0x10000 + y);
    return bitmap;
}
} // namespace

// A frame's source row is (frame - 1) × height / frames, rounded. With 2806 / 61 = 46 rows per
// frame, frame 31 starts at 30 × 46 = 1380. With 5655 rows, frame 2 starts at 5655 / 61 = 92.70,
// rounded to 93. Frames 1, 0 and -3 all read row 0. A one-frame strip reads row 0 whatever frame
// is asked for.
TEST_F(IGraphicsTest, AFramesSourceRowIsItsShareOfTheStripRounded)
{
    struct Case
    {
        int height;
        int frames;
        int frame;
        int row;
    };
    const Case cases[] = {{2806, 61, 31, 1380}, {2806, 61, 61, 2760}, {5655, 61, 2, 93}, {5655, 61, 1, 0},
                          {5655, 61, 0, 0},     {5655, 61, -3, 0},    {300, 1, 5, 0}};
    for (const Case& c : cases)
    {
        auto strip = RowNumbers(1, c.height);
        IBitmap bitmap(strip.get(), 1, c.height, c.frames);
        IRECT dest(3, 4, 4, 5);
        // DrawBitmap only paints inside the area being drawn (see the next test), so the whole
        // editor is opened for drawing first.
        DrawAll();
        editor->DrawBitmap(&bitmap, &dest, c.frame, nullptr);
        EXPECT_EQ(static_cast<LICE_pixel>(c.row), editor->GetDrawBitmap()->getPixel(3, 4) & 0xFFFF)
            << c.height << "/" << c.frames << " frame " << c.frame;
    }
    auto wide = RowNumbers(610, 1);
    // The final true lays the 61 frames side by side, each 10 columns wide, so frame 3 starts at
    // column (3 - 1) × 10 = 20.
    IBitmap sideBySide(wide.get(), 610, 1, 61, true);
    IRECT dest(0, 0, 1, 1);
    editor->DrawBitmap(&sideBySide, &dest, 3, nullptr);
    EXPECT_EQ(20u, (editor->GetDrawBitmap()->getPixel(0, 0) >> 16) & 0xFF) << "frames side by side move in x";
}

// Drawing the area (105, 0) .. (920, 103) limits DrawBitmap to that area. The bitmap at (100, 100)
// therefore shows only from x 105 and above y 103. The source follows the clip: pixel (105, 102)
// reads source column 5, row 2.
TEST_F(IGraphicsTest, BitmapsAreClippedToTheAreaBeingDrawnAndNeedASurface)
{
    auto strip = RowNumbers(10, 10);
    IBitmap bitmap(strip.get(), 10, 10);
    IRECT dest(100, 100, 110, 110);
    IRECT area(105, 0, 920, 103);
    editor->Draw(&area);
    editor->DrawBitmap(&bitmap, &dest, 0, 0, nullptr);
    LICE_SysBitmap* surface = editor->GetDrawBitmap();
    EXPECT_EQ(0xFF000000u | (5 << 16) | 2, surface->getPixel(105, 102))
        << "source follows the clipped corner";
    EXPECT_EQ(0xFF000000u, surface->getPixel(104, 102));
    EXPECT_EQ(0xFF000000u, surface->getPixel(105, 103));

    // A bitmap with no pixels and an editor without a draw surface both return true without
    // drawing.
    IBitmap empty;
    EXPECT_TRUE(editor->DrawBitmap(&empty, &dest, 1, nullptr));
    IGraphicsWin bare(controller);
    EXPECT_TRUE(bare.DrawBitmap(&bitmap, &dest, 0, 0, nullptr)) << "nothing to draw into yet, and no crash";
}

TEST_F(IGraphicsTest, TheBackgroundSitsOnePixelHighAndCoversNoParameter)
{
    // AttachBackground loads its image from the module set with SetHInstance.
    editor->SetHInstance(GraphicsTestModule());
    IControl* background = editor->AttachBackground(testartwork::kBackgroundId, "background.png");
    ASSERT_EQ(background, editor->GetControl(0));
    // The background rectangle starts one row above the editor. With the editor 315 rows high, row
    // 314 is left undrawn and stays black, while row 313 is covered.
    EXPECT_EQ(IRECT(0, -1, 920, 314), background->GetRECT());
    EXPECT_EQ(-1, background->ParamIdx());
    EXPECT_EQ(IChannelBlend::kBlendClobber, background->GetBlend().method);
    DrawAll();
    EXPECT_EQ(0xFF000000u, editor->GetDrawBitmap()->getPixel(400, 314));
    EXPECT_NE(0xFF000000u, editor->GetDrawBitmap()->getPixel(400, 313));
}

// With no controls, nothing is dirty, and drawing nothing returns true. New probes are dirty from
// construction, and IsDirty reports the union of their rectangles. A draw cleans only the controls
// it fully covered: (0, 0, 110, 100) paints b's left half but leaves b dirty. A control entirely
// outside the editor is cleaned by any draw.
TEST_F(IGraphicsTest, TheRedrawPassCleansOnlyWhatItCovered)
{
    IRECT area;
    EXPECT_FALSE(editor->IsDirty(&area)) << "no controls, nothing dirty";
    EXPECT_TRUE(editor->Draw(&area)) << "and nothing to draw";

    ProbeControl* a = Probe(IRECT(10, 10, 20, 20), -1);
    ProbeControl* b = Probe(IRECT(100, 50, 120, 60), -1);
    area = IRECT();
    ASSERT_TRUE(editor->IsDirty(&area));
    EXPECT_EQ(IRECT(10, 10, 120, 60), area) << "the union of the dirty controls";

    IRECT onlyA(0, 0, 50, 50);
    editor->Draw(&onlyA);
    EXPECT_EQ(1, a->draws);
    EXPECT_EQ(0, b->draws);
    EXPECT_FALSE(a->IsDirty());
    EXPECT_TRUE(b->IsDirty()) << "a paint elsewhere must not lose b's change";

    IRECT partOfB(0, 0, 110, 100);
    editor->Draw(&partOfB);
    EXPECT_EQ(1, b->draws);
    EXPECT_TRUE(b->IsDirty()) << "half painted is not clean";
    area = IRECT();
    editor->IsDirty(&area);
    editor->Draw(&area);
    EXPECT_FALSE(b->IsDirty());

    ProbeControl* offscreen = Probe(IRECT(-50, -50, -10, -10), -1);
    IRECT anywhere(0, 0, 1, 1);
    editor->Draw(&anywhere);
    EXPECT_FALSE(offscreen->IsDirty()) << "nothing of it can be seen";
}

// Hits go to the highest-indexed control under the point that is visible, not greyed and not
// ignoring the mouse. The capture index 1 is above, the second control attached. When above is
// hidden, greyed or ignoring the mouse, the press falls through to below (index 0). A press where
// no control lies gives -1.
TEST_F(IGraphicsTest, HitsGoToTheTopmostControlThatTakesTheMouse)
{
    ProbeControl* below = Probe(IRECT(0, 0, 100, 100), 2);
    ProbeControl* above = Probe(IRECT(50, 50, 150, 150), 3);
    IMouseMod left(true);
    editor->OnMouseDown(60, 60, &left);
    EXPECT_EQ(1, editor->GetMouseCapture());
    EXPECT_EQ(1u, above->calls.size());
    // Each press is released before the next, so each down/up pair shows in below's calls and the
    // gestures stay balanced.
    editor->OnMouseUp(60, 60, &left);

    above->Hide(true);
    editor->OnMouseDown(60, 60, &left);
    EXPECT_EQ(0, editor->GetMouseCapture()) << "hidden";
    editor->OnMouseUp(60, 60, &left);
    above->Hide(false);
    above->GrayOut(true);
    editor->OnMouseDown(60, 60, &left);
    EXPECT_EQ(0, editor->GetMouseCapture()) << "greyed";
    editor->OnMouseUp(60, 60, &left);
    above->GrayOut(false);
    above->SetIgnoreMouse(true);
    editor->OnMouseDown(60, 60, &left);
    EXPECT_EQ(0, editor->GetMouseCapture()) << "ignoring the mouse";
    editor->OnMouseUp(60, 60, &left);
    editor->OnMouseDown(500, 300, &left);
    EXPECT_EQ(-1, editor->GetMouseCapture()) << "nothing there";
    EXPECT_EQ(std::vector<std::string>({"down 60,60", "up", "down 60,60", "up", "down 60,60", "up"}),
              below->calls);
    EXPECT_TRUE(log->Balanced());

    above->SetIgnoreMouse(false);
    above->GrayOut(true);
    // Mouse-over stays off until HandleMouseOver(true). Even then, a greyed control gets it only
    // after SetMOWhenGrayed(true). OnMouseOut clears it to -1.
    EXPECT_FALSE(editor->OnMouseOver(60, 60, &left)) << "mouse-over is off in these builds";
    editor->HandleMouseOver(true);
    editor->OnMouseOver(60, 60, &left);
    EXPECT_EQ(0, editor->GetMouseOver());
    above->SetMOWhenGrayed(true);
    editor->OnMouseOver(60, 60, &left);
    EXPECT_EQ(1, editor->GetMouseOver()) << "a greyed control gets mouse-over when marked for it";
    editor->OnMouseOut();
    EXPECT_EQ(-1, editor->GetMouseOver());
}

// A drag reaches only the control captured by a press, and only when the pointer has moved. The
// deltas are measured from the last drag point: (14, 7) - (10, 10) = (4, -3), then (300, 300) -
// (14, 7) = (286, 293). A drag far outside the control still goes to it.
TEST_F(IGraphicsTest, DragsGoToTheCapturedControlOnlyWhenThePointerMoved)
{
    ProbeControl* probe = Probe(IRECT(0, 0, 100, 100), 2);
    IMouseMod left(true);
    editor->OnMouseDrag(10, 10, &left);
    EXPECT_TRUE(probe->calls.empty()) << "no capture, no drag";
    editor->OnMouseDown(10, 10, &left);
    editor->OnMouseDrag(10, 10, &left);
    editor->OnMouseDrag(14, 7, &left);
    editor->OnMouseDrag(300, 300, &left);
    editor->OnMouseUp(300, 300, &left);
    EXPECT_EQ(std::vector<std::string>({"down 10,10", "drag 4,-3", "drag 286,293", "up"}), probe->calls);
}

// A right click on a control with a parameter opens its context menu instead of a press, with no
// capture. On a control without a parameter it is an ordinary press with the R flag set. Neither
// click begins a gesture.
TEST_F(IGraphicsTest, ARightClickOpensTheContextMenuOnlyOnParameterControls)
{
    ProbeControl* bound = Probe(IRECT(0, 0, 100, 100), 2);
    ProbeControl* unbound = Probe(IRECT(200, 0, 300, 100), -1);
    IMouseMod right(false, true);
    editor->OnMouseDown(50, 50, &right);
    EXPECT_EQ(std::vector<std::string>({"menu -1"}), bound->calls) << "its own mouse-down never comes";
    EXPECT_EQ(-1, editor->GetMouseCapture());
    editor->OnMouseUp(50, 50, &right);
    editor->OnMouseDown(250, 50, &right);
    EXPECT_EQ("down 250,50", unbound->calls.front());
    EXPECT_TRUE(unbound->lastMod.R);
    EXPECT_TRUE(log->events.empty());
}

// When a view container is set, the press is first offered to it. The container gets the parameter
// index as text and the host's modifier flags, and those flags replace the control's modifiers.
// The host's Shift and Option become S and A, while its Control flag does not set C. Command
// together with the secondary button turns the press into a context-menu request.
TEST_F(IGraphicsTest, TheAaxHostsModifiersReachTheControlWhenItLeavesTheClick)
{
    ProbeControl* probe = Probe(IRECT(0, 0, 100, 100), 12);
    FakeViewContainer container;
    container.hostModifiers = AAX_eModifiers_Shift | AAX_eModifiers_Option | AAX_eModifiers_Control;
    editor->SetViewContainer(&container);
    IMouseMod left(true);
    editor->OnMouseDown(10, 10, &left);
    ASSERT_EQ(1u, container.mouseDowns.size());
    EXPECT_EQ("12", container.mouseDowns[0].first);
    EXPECT_EQ(container.hostModifiers, container.mouseDowns[0].second);
    EXPECT_TRUE(probe->lastMod.S);
    EXPECT_TRUE(probe->lastMod.A);
    EXPECT_FALSE(probe->lastMod.C) << "the host's Control flag is not Ctrl";
    editor->OnMouseUp(10, 10, &left);

    container.hostModifiers = AAX_eModifiers_Command | AAX_eModifiers_SecondaryButton;
    editor->OnMouseDown(10, 10, &left);
    EXPECT_EQ("menu -1", probe->calls.back()) << "the host's secondary button is a right click";
    EXPECT_TRUE(log->Balanced());
    // The editor holds the container's address, and container is a local object, so the pointer is
    // cleared before the test returns.
    editor->SetViewContainer(nullptr);
}

TEST_F(IGraphicsTest, KeysReachOnlyControlsAboveTheBackground)
{
    // Index 0 acts as the background. The knob is the only control that accepts keys.
    ProbeControl* background = Probe(IRECT(0, 0, 920, 315), -1);
    ProbeControl* knob = Probe(IRECT(10, 10, 20, 20), 2);
    knob->handlesKeys = true;
    // At (500, 200) only the background lies under the point; it is never offered the key, so the
    // key is not taken.
    EXPECT_FALSE(editor->OnKeyDown(500, 200, IGraphics::kKeyLetterA));
    EXPECT_TRUE(background->calls.empty());
    // kKeySpace arrives as key 0, which matches VK_SPACE mapping to 0 in the Win32 key table.
    EXPECT_TRUE(editor->OnKeyDown(15, 15, IGraphics::kKeySpace));
    EXPECT_EQ("key 0", knob->calls.back());
    EXPECT_FALSE(editor->OnKeyDown(900, 310, IGraphics::kKeyUp));
}

// A plug value is normalised by its parameter and set on every control bound to it. For parameter
// 0, which spans -16 .. 16, the value 8 gives (8 + 16) / 32 = 0.75, and 100 clamps to 1.0. With
// the flag true, 0.25 is taken as already normalised.
TEST_F(IGraphicsTest, ValuesFromThePlugReachEveryControlOfTheParameter)
{
    ProbeControl* first = Probe(IRECT(0, 0, 10, 10), 0);
    ProbeControl* second = Probe(IRECT(20, 0, 30, 10), 0);
    ProbeControl* other = Probe(IRECT(40, 0, 50, 10), 1);
    editor->SetParameterFromPlug(0, 8.0, false);
    EXPECT_EQ(0.75, first->GetValue()) << "8 dB of -16 .. 16";
    EXPECT_EQ(0.75, second->GetValue());
    EXPECT_EQ(0.0, other->GetValue());
    editor->SetParameterFromPlug(0, 100.0, false);
    EXPECT_EQ(1.0, first->GetValue());
    editor->SetParameterFromPlug(0, 0.25, true);
    EXPECT_EQ(0.25, second->GetValue());
    editor->SetParameterFromPlug(99, 0.5, false); // no such parameter: nothing
}

// Measuring replaces the rectangle's width with the text's width while keeping the edge or centre
// that the alignment anchors, and it sets the bottom to the top plus the cell height. Centred text
// keeps MidX 150. Far-aligned text keeps R 200. Near-aligned text keeps L 100.
TEST_F(IGraphicsTest, MeasuringKeepsTheAnchorOfTheAlignment)
{
    IText text(14);
    IRECT measured(100, 50, 200, 50);
    text.align = IText::kAlignCenter;
    ASSERT_TRUE(editor->MeasureIText(&text, "Measure me", &measured));
    const int width = measured.W();
    EXPECT_GT(width, 30);
    EXPECT_EQ(150, measured.MidX()) << "the centre stays";
    EXPECT_EQ(64, measured.B) << "top + the cell height";

    text.align = IText::kAlignFar;
    measured = IRECT(100, 50, 200, 50);
    editor->MeasureIText(&text, "Measure me", &measured);
    EXPECT_EQ(200, measured.R);
    EXPECT_EQ(200 - width, measured.L);

    text.align = IText::kAlignNear;
    measured = IRECT(100, 50, 200, 50);
    editor->MeasureIText(&text, "Measure me", &measured);
    EXPECT_EQ(100, measured.L);
    EXPECT_EQ(100 + width, measured.R) << "the left edge plus the width";

    IRECT untouched(1, 2, 3, 4);
    // Empty and null strings draw nothing and return true, and the rectangle is left as it was.
    EXPECT_TRUE(editor->DrawIText(&text, "", &untouched));
    EXPECT_TRUE(editor->DrawIText(&text, nullptr, &untouched));
    EXPECT_EQ(IRECT(1, 2, 3, 4), untouched);
}

// Fonts are cached by size and quality but not by colour. Black and red text share one font, while
// anti-aliased text gets a second one. The cache belongs to no single editor: CacheFont on another
// editor finds the same font.
TEST_F(IGraphicsTest, TheFontCacheKeysOnQualityButNotOnColour)
{
    const int fontsBefore = w32test::LiveFonts();
    IRECT r(0, 0, 100, 20);
    IText black(12);
    IColor red(255, 255, 0, 0);
    IText redText(12, &red);
    IText smooth(12);
    smooth.quality = IText::kQualityAntiAliased;
    editor->DrawIText(&black, "a", &r);
    editor->DrawIText(&redText, "a", &r);
    EXPECT_EQ(black.cachedFont, redText.cachedFont) << "one font for both colours";
    editor->DrawIText(&smooth, "a", &r);
    EXPECT_NE(black.cachedFont, smooth.cachedFont);
    EXPECT_EQ(2, FontCache::Instance().GetSize());
    // Exactly two operating-system fonts were created, one for each cache entry.
    EXPECT_EQ(fontsBefore + 2, w32test::LiveFonts());
    IGraphicsWin other(controller);
    IText again(12);
    other.CacheFont(&again);
    EXPECT_EQ(black.cachedFont, again.cachedFont) << "shared by every editor";
}

TEST_F(IGraphicsTest, WithoutAFontTextIsNotDrawnAndTheNextTryMakesOne)
{
    IText text(12);
    IRECT r(0, 0, 100, 20);
    // When font creation fails, the draw returns false and the cache takes no entry. The next draw
    // tries again and succeeds.
    w32test::FailNextCreateFont();
    EXPECT_FALSE(editor->DrawIText(&text, "x", &r));
    EXPECT_EQ(nullptr, text.cachedFont);
    EXPECT_EQ(0, FontCache::Instance().GetSize());
    EXPECT_TRUE(editor->DrawIText(&text, "x", &r));
    EXPECT_NE(nullptr, text.cachedFont);
}

// Resizing to the current size keeps everything. Any other size drops every control, clears the
// capture, resizes the draw surface, and ends the gesture of the press held on the dropped
// control.
TEST_F(IGraphicsTest, ResizingDropsTheControlsAndEverythingThatPointedAtThem)
{
    Probe(IRECT(0, 0, 100, 100), 2);
    IMouseMod left(true);
    editor->OnMouseDown(10, 10, &left);
    editor->Resize(920, 315);
    EXPECT_EQ(1, editor->NControls()) << "the same size changes nothing";
    editor->Resize(400, 200);
    EXPECT_EQ(0, editor->NControls());
    EXPECT_EQ(-1, editor->GetMouseCapture());
    EXPECT_EQ(400, editor->GetDrawBitmap()->getWidth());
    EXPECT_TRUE(log->Balanced()) << "the press's gesture ended with its control";
}
