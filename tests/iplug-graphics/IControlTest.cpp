// The control family on its own: values, defaults, dirt, drags, the wheel, frames and highlights.
#include "GraphicsTestSupport.h"
#include "IArdixKnobControl.h"
#include "IBitmapControl.h"
#include "IClampedKnobControl.h"
#include "IMeterControl.h"
#include "ITextControl.h"
#include "IVersionControl.h"

#include <cmath>
#include <limits>
#include <memory>

using namespace graphicstest;

namespace
{
// The frame a control drew: the signature of the strip's frame at its top-left pixel.
class IControlTest : public GraphicsFixture
{
protected:
    // Each test gets a fresh editor and a 61-frame strip; bitmap is built from the raw pointer of
    // strip, which the fixture holds for the whole test.
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        editor = MakeEditor();
        strip.reset(SignedStrip(10, 10, 61));
        // The arguments are width 10, height 610 and 61 frames, so each frame is 610 / 61 = 10
        // rows of the strip.
        bitmap = IBitmap(strip.get(), 10, 610, 61);
    }

    // Repaints the whole editor, then reads the low byte of the pixel at the control's top-left
    // corner. The tests compare that byte to 1-based frame numbers, so each frame of the strip
    // must carry its number there.
    int DrawnFrame(IControl* control)
    {
        // The whole editor is drawn so the control is painted wherever it sits.
        IRECT all(0, 0, editor->Width(), editor->Height());
        editor->Draw(&all);
        const IRECT& r = control->GetRECT();
        return static_cast<int>(editor->GetDrawBitmap()->getPixel(r.L, r.T) & 0xFF);
    }

    IGraphicsWin* editor = nullptr;
    std::unique_ptr<LICE_MemBitmap> strip;
    IBitmap bitmap;
};

// A 10 x 10 rectangle used by every test that does not care where the control is.
const IRECT kRect(100, 100, 110, 110);
} // namespace

TEST_F(IControlTest, AFirstValueArrivingAfterThePaintIsPaintedToo)
{
    // A meter's first reading comes after the window first drew it at 0.
    auto* meter = new ProbeControl(controller, kRect, -1);
    editor->AttachControl(meter);
    // Clearing the dirt first means any dirt checked next can only come from the value.
    meter->SetClean();
    meter->SetValueFromPlug(1.0, false);
    EXPECT_TRUE(meter->IsDirty());
    EXPECT_EQ(1.0, meter->GetDefaultValue());
    // Two cleans are needed because a changed value stays dirty for two passes (see the next
    // test).
    meter->SetClean();
    meter->SetClean();
    meter->SetValueFromPlug(0.0, false);
    EXPECT_TRUE(meter->IsDirty()) << "and a reading of what it showed before is a change";
}

// The default starts at -1, meaning none. The first plug value becomes both the value and the
// default, and later values leave the default alone: after 0.3 and then 0.6, the default is still
// 0.3.
TEST_F(IControlTest, TheFirstValueFromThePlugIsAlsoTheDefault)
{
    auto* control = new ProbeControl(controller, kRect, 2);
    editor->AttachControl(control);
    EXPECT_TRUE(control->IsDirty()) << "dirty from construction";
    EXPECT_EQ(-1.0, control->GetDefaultValue());
    control->SetValueFromPlug(0.3, false);
    EXPECT_EQ(0.3, control->GetValue());
    EXPECT_EQ(0.3, control->GetDefaultValue());
    // Two cleans clear the dirt from 0.3 before the repeat is checked.
    control->SetClean();
    control->SetClean();
    control->SetValueFromPlug(0.3, false);
    EXPECT_FALSE(control->IsDirty()) << "the same value again changes nothing";

    control->SetValueFromPlug(0.6, false);
    EXPECT_TRUE(control->IsDirty());
    // The first clean after a change leaves the control dirty and only the second clears it, so
    // the new value reaches two redraw passes.
    control->SetClean();
    EXPECT_TRUE(control->IsDirty()) << "a changed value is painted on two passes";
    control->SetClean();
    EXPECT_FALSE(control->IsDirty());
    EXPECT_EQ(0.3, control->GetDefaultValue());
    EXPECT_TRUE(log->events.empty()) << "values from the plug are not sent back";
}

TEST_F(IControlTest, ANotANumberFromTheHostReadsAsZero)
{
    // A NaN as the first value stores 0 and also makes 0 the default. A NaN after 0.5 also reads
    // 0. A NaN routed through the editor for parameter 2 reads 0 as well.
    auto* knob = new IArdixKnobControl(controller, kRect, 2, bitmap);
    editor->AttachControl(knob);
    knob->SetValueFromPlug(std::numeric_limits<double>::quiet_NaN(), false);
    EXPECT_EQ(0.0, knob->GetValue());
    EXPECT_EQ(0.0, knob->GetDefaultValue());
    knob->SetValueFromPlug(0.5, false);
    knob->SetValueFromPlug(std::numeric_limits<double>::quiet_NaN(), false);
    EXPECT_EQ(0.0, knob->GetValue());
    // Frame 1 is the frame drawn for the value 0 (see StripFramesFollowTheValue).
    EXPECT_EQ(1, DrawnFrame(knob));
    knob->SetValueFromPlug(0.5, false);
    editor->SetParameterFromPlug(2, std::numeric_limits<double>::quiet_NaN(), false);
    EXPECT_EQ(0.0, knob->GetValue()) << "a plain NaN is clamped to the minimum";
}

TEST_F(IControlTest, ValuesAreClampedWhenTheControlIsMarkedDirtyAndPushedOnRequest)
{
    auto* control = new ProbeControl(controller, kRect, 2);
    editor->AttachControl(control);
    // The first value is kept as it comes. The second, 1.5, is clamped to 1.0.
    control->SetValueFromPlug(1.7, false);
    EXPECT_EQ(1.7, control->GetValue()) << "stored unclamped until it is marked dirty";
    control->SetValueFromPlug(1.5, false);
    EXPECT_EQ(1.0, control->GetValue());
    // The second argument true pushes the value to the plug. Parameter 2 spans 0 .. 100, so the
    // normalised 0.25 reads back as 25.
    control->SetValueFromPlug(0.25, true);
    EXPECT_EQ((std::vector<double>{0.25}), log->Performed(2));
    EXPECT_EQ(25.0, controller->GetParam(2)->GetValue());

    // ParamIdx -1: the log still holds only the one event from 0.25.
    auto* unbound = new ProbeControl(controller, kRect, -1);
    editor->AttachControl(unbound);
    unbound->SetValueFromPlug(0.5, true);
    EXPECT_EQ(1u, log->events.size()) << "a control without parameter never sends";
}

// Knob drags move the value by the pixel distance over the knob's extent, divided by the gearing.
// For example, vertical, gearing 1 and dY -10 on a 40-pixel-high knob give 0.5 + 10 / 40 = 0.75.
// Gearing 2 halves the step, and Ctrl makes it ten times finer again (10 / 800). Vertical drags
// ignore dX, and a downward dY lowers the value. Horizontal drags use dX over the width of 20 and
// ignore dY. A -100 drag would reach 3.0 and stops at 1.0.
TEST_F(IControlTest, KnobDragsMoveByThePixelsOverTheExtentAndGearing)
{
    struct Case
    {
        // IKnobControl::kVertical or kHorizontal: the drag axis and the side of the rectangle that
        // serves as the extent.
        int direction;
        double gearing;
        bool ctrl;
        int dX, dY;
        // The normalised value the knob should hold after one drag from 0.5.
        double expected;
    };
    const Case cases[] = {
        {IKnobControl::kVertical, 1.0, false, 0, -10, 0.5 + 10.0 / 40.0},
        {IKnobControl::kVertical, 2.0, false, 0, -10, 0.5 + 10.0 / 80.0},
        {IKnobControl::kVertical, 2.0, true, 0, -10, 0.5 + 10.0 / 800.0},
        {IKnobControl::kVertical, 1.0, false, 7, 10, 0.5 - 10.0 / 40.0},
        {IKnobControl::kHorizontal, 1.0, false, 5, -30, 0.5 + 5.0 / 20.0},
        {IKnobControl::kVertical, 1.0, false, 0, -100, 1.0},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new knob, 20 wide and 40 high, on parameter 3, so no case sees the
        // value left by another.
        IKnobControl* knob =
            new IArdixKnobControl(controller, IRECT(0, 0, 20, 40), 3, bitmap, c.direction, c.gearing);
        editor->AttachControl(knob);
        knob->SetValueFromPlug(0.5, false);
        // The fourth flag is Ctrl, which makes the step finer.
        IMouseMod mod(true, false, false, c.ctrl);
        // The drag starts at (0, 0); only the deltas dX and dY matter here.
        knob->OnMouseDrag(0, 0, c.dX, c.dY, &mod);
        EXPECT_NEAR(c.expected, knob->GetValue(), 1e-12) << c.direction << " " << c.gearing << " " << c.ctrl;
    }
}

// A wheel notch moves the value by 0.01, or by 0.001 with Ctrl, and the result is clamped to 0 ..
// 1. Traced: 0.995 + 0.01 = 1.005 stops at 1.0. Then -3 notches with Ctrl give 0.997. Then -200
// notches would reach -1.003 and stop at 0.
TEST_F(IControlTest, WheelStepsAreAHundredthAndAThousandthWithCtrlAndStopAtTheEnds)
{
    auto* control = new ProbeControl(controller, kRect, 2);
    editor->AttachControl(control);
    control->SetValueFromPlug(0.995, false);
    IMouseMod plain;
    control->OnMouseWheel(0, 0, &plain, 1);
    EXPECT_EQ(1.0, control->GetValue());
    IMouseMod ctrl(false, false, false, true);
    control->OnMouseWheel(0, 0, &ctrl, -3);
    EXPECT_NEAR(0.997, control->GetValue(), 1e-12);
    control->OnMouseWheel(0, 0, &plain, -200);
    EXPECT_EQ(0.0, control->GetValue());
}

// On the 61-frame strip, the bitmap and meter cases fit frame = 1 + value × 60: 0.5 gives 31, and
// 0.0083 gives 1.498, so frame 1. Values outside 0 .. 1 stop at frames 1 and 61. The clamped
// knob's in-range cases fit frame = 17 + value × 26, so 0.5 gives 30 and 1.0 gives 43. A value
// below 0 draws frame 16, and a value above 1 stops at 43.
TEST_F(IControlTest, StripFramesFollowTheValue)
{
    struct Case
    {
        double value;
        int bitmapFrame;
        int clampedFrame; // first 16, last 43
    };
    const Case cases[] = {{0.0, 1, 17},  {0.5, 31, 30}, {1.0, 61, 43},
                          {-0.4, 1, 16}, {1.7, 61, 43}, {0.0083, 1, 17}};
    for (const Case& c : cases)
    {
        // Fresh controls in every case make the case's value the first one each control receives,
        // which is stored unclamped.
        auto* image = new IBitmapControl(controller, IRECT(0, 0, 10, 10), -1, bitmap);
        auto* clamped = new IClampedKnobControl(controller, IRECT(20, 0, 30, 10), -1, bitmap, 16, 43);
        auto* meter = new IMeterControl(controller, IRECT(40, 0, 50, 10), -1, bitmap);
        editor->AttachControl(image);
        editor->AttachControl(clamped);
        editor->AttachControl(meter);
        // The first value is stored as it comes: below 0 and above 1 reach the drawing.
        image->SetValueFromPlug(c.value, false);
        clamped->SetValueFromPlug(c.value, false);
        meter->SetValueFromPlug(c.value, false);
        EXPECT_EQ(c.bitmapFrame, DrawnFrame(image)) << c.value;
        EXPECT_EQ(c.bitmapFrame, DrawnFrame(meter)) << c.value;
        EXPECT_EQ(c.clampedFrame, DrawnFrame(clamped)) << c.value;
    }
    // A strip with a single frame draws frame 1 whatever the value.
    IBitmap oneFrame(strip.get(), 10, 610, 1);
    auto* single = new IBitmapControl(controller, IRECT(60, 0, 70, 10), -1, oneFrame);
    editor->AttachControl(single);
    single->SetValueFromPlug(0.9, false);
    EXPECT_EQ(1, DrawnFrame(single));
}

// Greying sets the blend weight to 0.25 and marks the control dirty; ungreying restores 1.0. A
// hidden control is skipped even by a whole-editor draw. Showing it again marks it dirty, and the
// next draw paints it once.
TEST_F(IControlTest, GreyingAndHidingChangeDrawingAndDirt)
{
    auto* control = new ProbeControl(controller, kRect, 2);
    editor->AttachControl(control);
    control->SetClean();
    control->GrayOut(true);
    EXPECT_EQ(0.25f, control->GetBlend().weight);
    EXPECT_TRUE(control->IsDirty());
    control->GrayOut(false);
    EXPECT_EQ(1.0f, control->GetBlend().weight);

    // Two cleans clear both passes of dirt left by the grey-out.
    control->SetClean();
    control->SetClean();
    control->Hide(true);
    IRECT all(0, 0, editor->Width(), editor->Height());
    // The counter is reset so only the draws that follow are counted.
    control->draws = 0;
    editor->Draw(&all);
    EXPECT_EQ(0, control->draws);
    control->Hide(false);
    EXPECT_TRUE(control->IsDirty()) << "showing it again marks it for the next tick";
    editor->Draw(&all);
    EXPECT_EQ(1, control->draws);
}

// Host highlight codes 0 to 3 give red, blue, green and yellow, each fully opaque. Codes outside
// that range keep the last colour. The bitmap control draws the highlight as a circle outline of
// radius 2 centred 5 pixels in from its right and bottom edges: (120 - 5, 120 - 5) = (115, 115).
// The knob at x 200 .. 220 would centre at 215, and that pixel stays uncoloured.
TEST_F(IControlTest, HighlightsTakeTheHostsColourCodesAndKnobsShowNone)
{
    const IColor expected[] = {IColor(255, 255, 0, 0), IColor(255, 0, 0, 255), IColor(255, 0, 255, 0),
                               IColor(255, 255, 255, 0)};
    auto* image = new IBitmapControl(controller, IRECT(100, 100, 120, 120), 4, bitmap);
    auto* knob = new IArdixKnobControl(controller, IRECT(200, 100, 220, 120), 4, bitmap);
    editor->AttachControl(image);
    editor->AttachControl(knob);
    for (int code = 0; code < 4; ++code)
    {
        image->SetHighlight(true, code);
        EXPECT_EQ(expected[code], image->GetHighlightColor());
    }
    image->SetHighlight(true, 7);
    EXPECT_EQ(expected[3], image->GetHighlightColor()) << "an unknown code keeps the colour";

    image->SetHighlight(true, 2);
    knob->SetHighlight(true, 2);
    IRECT all(0, 0, editor->Width(), editor->Height());
    editor->Draw(&all);
    LICE_SysBitmap* surface = editor->GetDrawBitmap();
    // 0xFF00FF00 is the green of code 2 as an opaque pixel. It sits 2 pixels right of the centre,
    // on the outline.
    EXPECT_EQ(0xFF00FF00u, surface->getPixel(115 + 2, 115))
        << "a circle of radius 2 at (right - 5, bottom - 5)";
    EXPECT_EQ(0xFF00FF00u, surface->getPixel(115, 115 - 2));
    EXPECT_NE(0xFF00FF00u, surface->getPixel(115, 115)) << "an outline";
    EXPECT_NE(0xFF00FF00u, surface->getPixel(215 + 2, 115));
    image->SetHighlight(false, 2);
    EXPECT_FALSE(image->IsHighlighted());
}

TEST_F(IControlTest, TextControlsRedrawOnlyForNewText)
{
    // Setting the same text leaves the control clean, and new text marks it dirty. A null pointer
    // is read as empty text.
    auto* text = new ITextControl(controller, kRect, IText(), "abc");
    editor->AttachControl(text);
    text->SetClean();
    text->SetTextFromPlug("abc");
    EXPECT_FALSE(text->IsDirty());
    text->SetTextFromPlug("abd");
    EXPECT_TRUE(text->IsDirty());
    EXPECT_STREQ("abd", text->GetTextString());
    text->SetTextFromPlug(nullptr);
    EXPECT_STREQ("", text->GetTextString());
}

// The fifth flag is Alt. IControl::OnMouseDown is called by its qualified name, so the base
// class's handler runs rather than any ProbeControl override. Before any value arrives the default
// is -1, and alt-click acts as a plain click that sends nothing. After 0.4 (which becomes the
// default) and then 0.9, alt-click restores 0.4 and performs it on parameter 2.
TEST_F(IControlTest, AltClickRestoresTheDefaultOnlyOnceThereIsOne)
{
    auto* control = new ProbeControl(controller, kRect, 2);
    editor->AttachControl(control);
    IMouseMod alt(true, false, false, false, true);
    control->IControl::OnMouseDown(105, 105, &alt);
    EXPECT_TRUE(log->events.empty()) << "with the default still -1 it is a plain click";

    control->SetValueFromPlug(0.4, false);
    control->SetValueFromPlug(0.9, false);
    control->IControl::OnMouseDown(105, 105, &alt);
    EXPECT_EQ(0.4, control->GetValue());
    EXPECT_EQ((std::vector<double>{0.4}), log->Performed(2));
}

TEST_F(IControlTest, AuxiliaryBindingsFollowTheirParameter)
{
    auto* control = new ProbeControl(controller, kRect, 2);
    // The same parameter is bound twice, so the test can show which binding takes the value.
    control->AddAuxParam(5);
    control->AddAuxParam(5);
    editor->AttachControl(control);
    // The flag true means 0.75 is already normalised.
    editor->SetParameterFromPlug(5, 0.75, true);
    EXPECT_EQ(0.75, control->GetAuxParamValue(0));
    EXPECT_EQ(0.0, control->GetAuxParamValue(1)) << "only the first binding of the parameter";
    // Only two bindings exist (indices 0 and 1), so index 2 reads -1.
    EXPECT_EQ(-1, control->GetAuxParamIdx(2));
}

TEST_F(IControlTest, ControlsAreReferenceCountedContextMenuTargetsNamedIControl)
{
    auto* control = new ProbeControl(controller, kRect, 2);
    editor->AttachControl(control);
    // The control reports its class as IControl and is a kind of FObject.
    EXPECT_STREQ("IControl", control->isA());
    EXPECT_TRUE(control->isTypeOf("FObject", true));
    Steinberg::Vst::IContextMenuTarget* target = nullptr;
    // queryInterface returns the control as a context-menu target. Executing item 3 is recorded in
    // the probe's calls.
    ASSERT_EQ(Steinberg::kResultOk, control->queryInterface(Steinberg::Vst::IContextMenuTarget::iid,
                                                            reinterpret_cast<void**>(&target)));
    EXPECT_EQ(Steinberg::kResultOk, target->executeMenuItem(3));
    EXPECT_EQ("menu 3", control->calls.back());
    // Under the FUnknown reference-counting rule, queryInterface added a reference, which release
    // gives back.
    target->release();
}

TEST_F(IControlTest, TheVersionTextCountsDownOnlyInTheRedrawPass)
{
    // The control fills (0, 0) .. (50, 100) and has a text strip along its bottom 12 rows, (0, 88)
    // .. (50, 100).
    auto* version =
        new IVersionControl(controller, IRECT(0, 0, 50, 100), IText(), "v1.1", IRECT(0, 88, 50, 100));
    editor->AttachControl(version);
    IRECT area;
    EXPECT_FALSE(editor->IsDirty(&area)) << "shows nothing until clicked";
    IMouseMod mod(true);
    // (10, 95) lies inside the text strip, so this click leaves the editor clean.
    version->OnMouseDown(10, 95, &mod);
    EXPECT_FALSE(editor->IsDirty(&area)) << "a click on the text does nothing";
    // (10, 10) lies above the strip, so this click starts the countdown.
    version->OnMouseDown(10, 10, &mod);
    int dirtyTicks = 0;
    // Each IsDirty call counts as one tick. The cap of 100 ends the loop if the control never goes
    // clean.
    while (editor->IsDirty(&area) && dirtyTicks < 100)
        ++dirtyTicks;
    EXPECT_EQ(30, dirtyTicks) << "29 ticks with the text and one that erases it";

    // An empty strip rectangle means any click in the control shows the text.
    auto* unstripped = new IVersionControl(controller, IRECT(60, 0, 90, 30), IText(), "v", IRECT());
    editor->AttachControl(unstripped);
    unstripped->OnMouseDown(65, 5, &mod);
    EXPECT_TRUE(editor->IsDirty(&area)) << "without a text strip every click shows it";
}

// The value display shows only values from edits, not values from the plug. A wheel step of +3
// from 0.5 gives 0.53, shown as "53 %" on the 0 .. 100 parameter, and the name display shows the
// parameter's name. After SetNegateDisplay, the display texts are still looked up by the unnegated
// value: 54 finds "Loud", and the entry for -1 never matches. The next step, 55, has no text and
// is shown negated as "-55 %".
TEST_F(IControlTest, AnEditShowsTheParametersTextAndNameInItsDisplays)
{
    auto* knob = new IArdixKnobControl(controller, kRect, 2, bitmap);
    auto* valueDisplay = new ITextControl(controller, IRECT(0, 0, 50, 12), IText());
    auto* nameDisplay = new ITextControl(controller, IRECT(0, 20, 50, 32), IText());
    editor->AttachControl(knob);
    editor->AttachControl(valueDisplay);
    editor->AttachControl(nameDisplay);
    knob->SetValueDisplayControl(valueDisplay);
    knob->SetNameDisplayControl(nameDisplay);
    knob->SetValueFromPlug(0.5, false);
    EXPECT_STREQ("", valueDisplay->GetTextString()) << "values from the plug show nothing there";
    IMouseMod mod;
    knob->OnMouseWheel(0, 0, &mod, 3);
    EXPECT_STREQ("53 %", valueDisplay->GetTextString());
    EXPECT_STREQ("Band", nameDisplay->GetTextString());
    controller->GetParam(2)->SetNegateDisplay(true);
    controller->GetParam(2)->SetDisplayText(-1, "unused");
    controller->GetParam(2)->SetDisplayText(54, "Loud");
    knob->OnMouseWheel(0, 0, &mod, 1);
    EXPECT_STREQ("Loud ", valueDisplay->GetTextString())
        << "a display text replaces the number and the label";
    knob->OnMouseWheel(0, 0, &mod, 1);
    EXPECT_STREQ("-55 %", valueDisplay->GetTextString());
}
