// The knob and its film strips, the needle meter, the key mappers and the focus order.
#include "EditorFixture.h"
#include "FilmStrip.h"
#include "FocusOrder.h"
#include "KeyMapper.h"
#include "MeterComponent.h"
#include "Slider.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ardixPluginSuite::FilmStrip;
using ardixPluginSuite::Slider;

constexpr float degreesToRadians(float degrees)
{
    return degrees * juce::MathConstants<float>::pi / 180.0f;
}

/** A 1-column strip whose every row carries its own y in its red and green bytes. */
juce::Image rowNumberedImage(int width, int height)
{
    juce::Image image(juce::Image::RGB, width, height, false);
    // Row y is stored as red = y >> 8 and green = y & 0xFF, so row 5562 becomes red 21, green 186.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(x, y,
                             juce::Colour(static_cast<uint8_t>(y >> 8), static_cast<uint8_t>(y & 0xFF), 0));
    return image;
}

int rowOf(const juce::Image& frame, int y)
{
    const auto pixel = frame.getPixelAt(0, y);
    // Rebuilds the row number from the pixel in column 0: (21 << 8) | 186 = 5562.
    return (pixel.getRed() << 8) | pixel.getGreen();
}

TEST(FilmStripTest, FramesAreRoundedCutsAndOutOfRangeIsNull)
{
    // 5655 rows in 61 frames of one column give 92.705 rows a frame. Each frame is 93 rows high
    // and starts at the rounded multiple.
    const FilmStrip medium(rowNumberedImage(92, 5655), 1, 61);
    EXPECT_EQ(medium.getNumFrames(), 61);
    EXPECT_FALSE(medium.getFrame(-1).isValid());
    // Indices below 0, or at the frame count, yield an invalid image.
    EXPECT_FALSE(medium.getFrame(61).isValid());

    const auto last = medium.getFrame(60);
    EXPECT_EQ(last.getWidth(), 92);
    EXPECT_EQ(last.getHeight(), 93);
    // Frame 60 starts at round(60 x 92.705) = round(5562.3) = 5562, and 5562 + 93 = 5655 ends
    // exactly at the bottom.
    EXPECT_EQ(rowOf(last, 0), 5562);
    EXPECT_EQ(rowOf(medium.getFrame(1), 0), 93); // 92.705 rounds up
    // round(2 x 92.705) = round(185.41) = 185.
    EXPECT_EQ(rowOf(medium.getFrame(2), 0), 185);

    // A 20 x 20 image in two columns and two rows gives 10 x 10 frames. Frame 3 is in the second
    // row, so it starts at row 10.
    const FilmStrip grid(rowNumberedImage(20, 20), 2, 2);
    EXPECT_EQ(grid.getFrame(3).getWidth(), 10);
    EXPECT_EQ(rowOf(grid.getFrame(3), 0), 10);
}

class SliderTest : public testing::Test
{
protected:
    Slider knob;

    /** Frames at the minimum, the middle and the maximum of the knob's range. */
    std::array<int, 3> framesAtEnds()
    {
        knob.setRange(0.0, 1.0);
        std::array<int, 3> frames{};
        const double values[] = {0.0, 0.5, 1.0};
        for (size_t i = 0; i < 3; ++i)
        {
            knob.setValue(values[i]);
            frames[i] = knob.getCurrentFrameIndex();
        }
        return frames;
    }
};

TEST_F(SliderTest, IsAReadyKnob)
{
    const auto rotary = knob.getRotaryParameters();
    // 3.6651914 rad is 210 degrees and 8.9011792 rad is 510 degrees: a 300-degree sweep through
    // the top.
    EXPECT_NEAR(rotary.startAngleRadians, 3.6651914f, 1e-6f);
    EXPECT_NEAR(rotary.endAngleRadians, 8.9011792f, 1e-6f);
    EXPECT_TRUE(rotary.stopAtEnd);
    EXPECT_EQ(knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ(knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE(knob.getWantsKeyboardFocus());
    EXPECT_EQ(knob.getFilmStrip().getFrame(0).getWidth(), 92) << "medium until sized";
}

TEST_F(SliderTest, TheSmallerSideChoosesTheStrip)
{
    const std::tuple<int, int, int> cases[] = {
        {35, 35, 71}, {36, 50, 92}, {50, 50, 92}, {51, 80, 102}, {80, 36, 92}};
    for (auto [width, height, stripWidth] : cases)
    {
        knob.setSize(width, height);
        EXPECT_EQ(knob.getFilmStrip().getFrame(0).getWidth(), stripWidth) << width << "x" << height;
    }
}

TEST_F(SliderTest, FramesFollowTheValueOverTheRotaryRange)
{
    // The default 300-degree sweep spans the 61 frames at 5 degrees a frame, so the middle value
    // lands on frame 30.
    EXPECT_EQ(framesAtEnds(), (std::array<int, 3>{0, 30, 60}));
    knob.setRotaryRange(degreesToRadians(-70.0f), degreesToRadians(60.0f));
    // The expected frames fit (angle + 150 degrees) / 5: -70 gives 80 / 5 = 16, -5 gives 29 and 60
    // gives 42.
    EXPECT_EQ(framesAtEnds(), (std::array<int, 3>{16, 29, 42}));
    knob.setRotaryRange(degreesToRadians(-135.0f), degreesToRadians(135.0f));
    // By the same rule, -135 gives 3, 0 gives 30 and 135 gives 57.
    EXPECT_EQ(framesAtEnds(), (std::array<int, 3>{3, 30, 57}));
    knob.setRotaryRange(degreesToRadians(-60.0f), degreesToRadians(70.0f));
    EXPECT_EQ(framesAtEnds(), (std::array<int, 3>{18, 31, 44}));
}

TEST_F(SliderTest, ARangeStartingAtZeroOrLaterStillTurns)
{
    knob.setRotaryRange(0.0f, degreesToRadians(90.0f));
    // The same rule holds with angles from 0: 0 gives 150 / 5 = 30, 45 gives 39 and 90 gives 48.
    EXPECT_EQ(framesAtEnds(), (std::array<int, 3>{30, 39, 48}));
    knob.setRotaryRange(degreesToRadians(30.0f), degreesToRadians(150.0f));
    // 30 gives 36, 90 gives 48 and 150 gives 60, the last frame.
    EXPECT_EQ(framesAtEnds(), (std::array<int, 3>{36, 48, 60}));
}

TEST_F(SliderTest, PaintsItsFrameOverItsWholeArea)
{
    knob.setRange(0.0, 1.0);
    // 51 x 51 selects the 102-wide strip.
    knob.setSize(51, 51);
    knob.setValue(0.0);
    const auto atMinimum = knob.createComponentSnapshot(knob.getLocalBounds());
    knob.setValue(1.0);
    const auto atMaximum = knob.createComponentSnapshot(knob.getLocalBounds());
    EXPECT_GT(atMinimum.getPixelAt(25, 25).getAlpha(), 200) << "the knob's body fills the middle";
    int differing = 0;
    for (int y = 0; y < 51; ++y)
        for (int x = 0; x < 51; ++x)
            differing += atMinimum.getPixelAt(x, y) != atMaximum.getPixelAt(x, y) ? 1 : 0;
    // More than 20 pixels differing between the minimum and the maximum show that the drawn frame
    // changed with the value.
    EXPECT_GT(differing, 20) << "the pointer moved";
}

class AttachedSliderTest : public testing::Test
{
protected:
    // Each test gets a real filter with level and coarse parameters, both running 0 to 10 with
    // default 5.
    std::unique_ptr<ardixPluginSuite::PluginFilter> filter = editortest::makeFilter();
    Slider knob;

    bool pressMapped(int keyCode, juce::ModifierKeys modifiers = {})
    {
        // Sends the key as though it came from the knob itself, since the mapper ignores keys from
        // other components.
        return knob.getKeyMapper().keyPressed(juce::KeyPress(keyCode, modifiers, 0), &knob);
    }
};

TEST_F(AttachedSliderTest, AttachingTakesTheParametersRangeValueAndDefault)
{
    // 0.3 normalised on 0..10 is 3.0. It is set before attaching, so the knob must pick it up.
    filter->getValueTreeState().getParameter("level")->setValueNotifyingHost(0.3f);
    ASSERT_TRUE(ardixPluginSuite::attachToParameter(*filter, knob, "level"));
    EXPECT_DOUBLE_EQ(knob.getMaximum(), 10.0);
    EXPECT_NEAR(knob.getValue(), 3.0, 1e-3);
    // Double-click returns the knob to the parameter's default, 5.
    EXPECT_NEAR(knob.getDoubleClickReturnValue(), 5.0, 1e-6);

    // Rebinding replaces the attachment: the old parameter no longer moves the knob.
    ASSERT_TRUE(ardixPluginSuite::attachToParameter(*filter, knob, "coarse"));
    // 0.9 would be 9.0 on level, yet the knob stays at coarse's default of 5.
    filter->getValueTreeState().getParameter("level")->setValueNotifyingHost(0.9f);
    EXPECT_NEAR(knob.getValue(), 5.0, 1e-6);
}

TEST_F(AttachedSliderTest, AnUnknownParameterIsRefusedAndTheKnobKeepsItsBinding)
{
    ASSERT_TRUE(ardixPluginSuite::attachToParameter(*filter, knob, "level"));
    // A refused attach must not drop the existing binding: moving level to 0.2 still moves the
    // knob to 2.0.
    EXPECT_FALSE(ardixPluginSuite::attachToParameter(*filter, knob, "no such parameter"));
    filter->getValueTreeState().getParameter("level")->setValueNotifyingHost(0.2f);
    EXPECT_NEAR(knob.getValue(), 2.0, 1e-3);
}

TEST_F(AttachedSliderTest, ArrowsStepOnePercentOrOneIntervalAndDeleteResets)
{
    ardixPluginSuite::attachToParameter(*filter, knob, "level");
    // Up adds 1 % of the 0..10 travel, 0.1, which is larger than the 0.001 interval.
    EXPECT_TRUE(pressMapped(juce::KeyPress::upKey));
    EXPECT_NEAR(knob.getValue(), 5.1, 1e-6);
    // Left steps down like down, and right steps up like up.
    EXPECT_TRUE(pressMapped(juce::KeyPress::leftKey));
    EXPECT_TRUE(pressMapped(juce::KeyPress::downKey));
    EXPECT_NEAR(knob.getValue(), 4.9, 1e-6);
    EXPECT_TRUE(pressMapped(juce::KeyPress::rightKey));
    EXPECT_NEAR(knob.getValue(), 5.0, 1e-6);

    // Arrows with shift are not mapped, so the key is left for others.
    EXPECT_FALSE(pressMapped(juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier)) << "not mapped";

    knob.setValue(10.0);
    pressMapped(juce::KeyPress::upKey);
    // Stepping past the maximum holds at 10.
    EXPECT_DOUBLE_EQ(knob.getValue(), 10.0) << "stays at the top";

    // Backspace and delete both return the knob to the default 5.
    EXPECT_TRUE(pressMapped(juce::KeyPress::backspaceKey));
    EXPECT_NEAR(knob.getValue(), 5.0, 1e-6);
    knob.setValue(1.0);
    EXPECT_TRUE(pressMapped(juce::KeyPress::deleteKey));
    EXPECT_NEAR(knob.getValue(), 5.0, 1e-6);

    // The coarse parameter's interval (0.5) is larger than 1 % of its travel (0.1).
    ardixPluginSuite::attachToParameter(*filter, knob, "coarse");
    pressMapped(juce::KeyPress::upKey);
    EXPECT_NEAR(knob.getValue(), 5.5, 1e-6);
}

TEST_F(AttachedSliderTest, KeysFromAnotherComponentAreLeftToOthers)
{
    juce::Component other;
    auto* mapper = &knob.getKeyMapper();
    // The mapper answers false for keys from other components and for keys it has no mapping for.
    EXPECT_FALSE(mapper->keyPressed(juce::KeyPress(juce::KeyPress::upKey), &other));
    EXPECT_FALSE(mapper->keyPressed(juce::KeyPress('x'), &knob));
}

struct FakeButton : juce::Component
{
    // ButtonKeyMapper is a template on the button type; this fake only counts calls to
    // triggerClick.
    void triggerClick() { ++clicks; }
    int clicks = 0;
};

TEST(ButtonKeyMapperTest, ReturnAndSpaceClick)
{
    FakeButton button;
    quorindal::ButtonKeyMapper<FakeButton> mapper(button);
    EXPECT_TRUE(mapper.keyPressed(juce::KeyPress(juce::KeyPress::returnKey), &button));
    EXPECT_TRUE(mapper.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey), &button));
    EXPECT_FALSE(mapper.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey), &button));
    // Return and space each cause one triggerClick, while escape is refused and clicks nothing.
    EXPECT_EQ(button.clicks, 2);
}

TEST(FocusOrderTest, NumbersFromOneInTheOrderGiven)
{
    juce::Component a, b, c;
    // Each then numbers its component one higher than the one before.
    ardixPluginSuite::FocusOrder(a).then(b).then(c);
    EXPECT_EQ(a.getExplicitFocusOrder(), 1);
    EXPECT_EQ(b.getExplicitFocusOrder(), 2);
    EXPECT_EQ(c.getExplicitFocusOrder(), 3);
}

class MeterTest : public testing::Test
{
protected:
    // The meter is built with a maximum needle angle of pi / 6, which is 30 degrees.
    ardixPluginSuite::MeterComponent meter{juce::MathConstants<float>::pi / 6.0f};

    MeterTest() { meter.setSize(88, 39); }

    // Sets the level and returns the meter as drawn at its 88 x 39 size.
    juce::Image drawn(float level)
    {
        meter.setLevel(level);
        return meter.createComponentSnapshot(meter.getLocalBounds());
    }

    static bool same(const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return true;
    }
};

TEST_F(MeterTest, TheNeedleSwingsOverTwiceTheMaximumAngle)
{
    // The expected angles fit (2 x level - 1) x pi / 6: level 0 gives -pi / 6, 0.5 gives 0 and 1
    // gives pi / 6.
    EXPECT_FLOAT_EQ(meter.getNeedleAngle(), -juce::MathConstants<float>::pi / 6.0f) << "level 0 at rest";
    meter.setLevel(0.5f);
    EXPECT_FLOAT_EQ(meter.getNeedleAngle(), 0.0f);
    meter.setLevel(1.0f);
    EXPECT_FLOAT_EQ(meter.getNeedleAngle(), juce::MathConstants<float>::pi / 6.0f);
}

TEST_F(MeterTest, LevelsBeyondTheScaleDrawLikeItsEndsAndNanReadsAsZero)
{
    // Levels above 1 draw like 1, and levels below 0 draw like 0.
    EXPECT_TRUE(same(drawn(2.0f), drawn(1.0f)));
    EXPECT_TRUE(same(drawn(-1.0f), drawn(0.0f)));
    EXPECT_TRUE(same(drawn(std::nanf("")), drawn(0.0f)));
    // After a NaN, the stored level reads back as 0.
    EXPECT_EQ(meter.getLevel(), 0.0f);
}

TEST_F(MeterTest, AnUprightNeedleReachesTheTopEdgeInTheMiddle)
{
    const auto image = drawn(0.5f);
    // Column 44 is the middle of 88. Opaque pixels in the top row and at row 38 show that the
    // upright needle spans the full height, while (20, 10) stays clear.
    EXPECT_GT(image.getPixelAt(44, 0).getAlpha(), 100);
    EXPECT_GT(image.getPixelAt(44, 38).getAlpha(), 100);
    EXPECT_EQ(image.getPixelAt(20, 10).getAlpha(), 0);
    // Alpha is set to full before comparing, so anti-aliasing does not affect the colour check.
    EXPECT_EQ(image.getPixelAt(44, 0).withAlpha(1.0f), juce::Colours::black) << "black by default";
}
} // namespace
