// The text, button, icon, check box and link widgets: colours from the scheme (hover included), ideal
// sizes, drawing areas, and what they do under a look-and-feel that is not the suite's.
#include "Button.h"
#include "Checkbox.h"
#include "Hyperlink.h"
#include "Icon.h"
#include "IconButton.h"
#include "SuiteAssets.h"
#include "SuiteLookFixture.h"
#include "Text.h"

namespace
{
using namespace ardixPluginSuite;

// An empty subclass that gives each widget test its own parent under the suite look-and-feel.
class WidgetsTest : public editortest::SuiteLook
{
};

uint32_t colour(const juce::Component& component, int id)
{
    // findColour returns the component's own colour if one was set, and otherwise the colour from
    // its look-and-feel. Widgets passed through adopt inherit the suite look-and-feel from the
    // parent.
    return component.findColour(id).getARGB();
}

TEST_F(WidgetsTest, ButtonsTakeTheirColoursAndFollowTheMouse)
{
    PrimaryButton primary;
    SecondaryButton secondary;
    IconButton iconButton;
    // Adopting each button puts it under the suite look-and-feel; left unparented, it would report
    // the default look-and-feel's colours.
    adopt(primary);
    adopt(secondary);
    adopt(iconButton);

    EXPECT_EQ(colour(primary, juce::TextButton::buttonColourId), 0xFFDFDFDFu);
    EXPECT_EQ(colour(primary, juce::TextButton::textColourOffId), 0xFF202020u);
    EXPECT_EQ(colour(secondary, juce::TextButton::buttonColourId), 0xFF404040u);
    EXPECT_EQ(colour(secondary, Button::borderColourId), 0xFF606060u);
    EXPECT_EQ(colour(secondary, juce::TextButton::textColourOffId), 0xFFFCFCFCu);
    // The icon button's fill is fully transparent, and its icon colour is read under the Icon
    // colour id, not a button id.
    EXPECT_EQ(colour(iconButton, juce::TextButton::buttonColourId), 0x00000000u);
    EXPECT_EQ(colour(iconButton, quorindal::Icon::iconColourId), 0xFFD0D0D0u);

    // setState puts each button into the hover state without any mouse events, so the colours must
    // follow the state itself.
    for (auto* button : std::initializer_list<juce::Button*>{&primary, &secondary, &iconButton})
        button->setState(juce::Button::buttonOver);
    EXPECT_EQ(colour(primary, juce::TextButton::buttonColourId), 0xFFFCFCFCu);
    EXPECT_EQ(colour(secondary, juce::TextButton::buttonColourId), 0xFF505050u);
    EXPECT_EQ(colour(iconButton, juce::TextButton::buttonColourId), 0x21FCFCFCu);
    EXPECT_EQ(colour(iconButton, quorindal::Icon::iconColourId), 0xFFFCFCFCu);

    // Returning to buttonNormal must bring back the resting colours at the first read, with no
    // delay between states.
    for (auto* button : std::initializer_list<juce::Button*>{&primary, &secondary, &iconButton})
        button->setState(juce::Button::buttonNormal);
    EXPECT_EQ(colour(primary, juce::TextButton::buttonColourId), 0xFFDFDFDFu) << "leaving restores at once";
    EXPECT_EQ(colour(secondary, juce::TextButton::buttonColourId), 0xFF404040u);
    EXPECT_EQ(colour(iconButton, quorindal::Icon::iconColourId), 0xFFD0D0D0u);
}

TEST_F(WidgetsTest, IdealSizesAddBorderAndPaddingToTheText)
{
    SecondaryButton button;
    adopt(button);
    button.setButtonText("Don't share");
    button.setBorderWidth(1.0f);
    // The +32 in the expected width shows the 16s are the horizontal padding, and the +16 in the
    // height shows the 8s are the vertical padding.
    button.setPadding({8.0f, 16.0f, 8.0f, 16.0f});

    juce::AttributedString text;
    text.append("Don't share", lookAndFeel.getSuiteFonts().body);
    juce::TextLayout layout;
    // A layout width of 1e6 keeps the text on one line, so getWidth is the unwrapped text width.
    layout.createLayout(text, 1.0e6f);
    // With a 1-pixel border, the ideal width is ceil(2 + text width + 32). The ideal height is
    // ceil(2 + 0.77 × line height + 16), using the same 0.77 factor as Text's ideal height.
    EXPECT_EQ(button.getIdealWidth(), std::ceil(2.0f + layout.getWidth() + 32.0f));
    EXPECT_EQ(button.getIdealHeight(), std::ceil(2.0f + layout.getHeight() * 0.77f + 16.0f));
}

TEST_F(WidgetsTest, TheTextAreaIsRaisedAndNeverNegative)
{
    Button button;
    adopt(button, {0, 0, 100, 40});
    button.setBorderWidth(2.0f);
    button.setPadding({8.0f, 16.0f, 8.0f, 16.0f});
    // Worked for 100×40 with a 2-pixel border: the inner area is 96×36, and padding leaves x = 2 +
    // 16 = 18, width 96 − 32 = 64 and height 36 − 16 = 20. y = 2 + 8 = 10 is then raised by 0.115
    // × 20 = 2.3, to 7.7.
    const auto area = button.getTextArea();
    EXPECT_FLOAT_EQ(area.getX(), 18.0f);
    EXPECT_FLOAT_EQ(area.getWidth(), 96.0f - 32.0f);
    EXPECT_FLOAT_EQ(area.getHeight(), 36.0f - 16.0f);
    EXPECT_FLOAT_EQ(area.getY(), 10.0f - 0.115f * 20.0f);

    // At 10×3, border and padding (4 + 32 across) exceed the size, and the text area is clamped to
    // zero width and height instead of going negative.
    button.setSize(10, 3);
    EXPECT_EQ(button.getTextArea().getWidth(), 0.0f);
    EXPECT_EQ(button.getTextArea().getHeight(), 0.0f);
    (void)button.createComponentSnapshot(button.getLocalBounds()); // draws without complaint
}

TEST_F(WidgetsTest, TextTakesFontAndColourAndReportsItsIdealHeight)
{
    TitleText title;
    CaptionText caption;
    adopt(title);
    adopt(caption);
    EXPECT_EQ(colour(title, Text::textColourId), 0xFFDFDFDFu);
    EXPECT_NEAR(title.getCurrentFont().getHeightInPoints(), 17.0f, 0.01f);
    EXPECT_NEAR(caption.getCurrentFont().getHeightInPoints(), 12.0f, 0.01f);

    // Empty text still reports one line's height, which is the font height scaled by the same 0.77
    // factor the buttons use.
    EXPECT_FLOAT_EQ(caption.getIdealHeight(500.0f), caption.getCurrentFont().getHeight() * 0.77f)
        << "empty text";
    title.setText("Help us improve our products and services by sharing usage data with us");
    const auto oneLine = title.getIdealHeight(2000.0f);
    // At a width of 200 the sentence wraps to at least two lines, so its height must exceed 1.9
    // times the one-line height measured at 2000.
    EXPECT_GT(title.getIdealHeight(200.0f), oneLine * 1.9f) << "wrapped lines";
}

TEST_F(WidgetsTest, TextSpeaksItsTitleOrElseItsText)
{
    BodyText text;
    text.setText("Ardix Plug-In Suite v2.0.4");
    // The same handler is asked again after setTitle, so it must read the title at the time it is
    // asked, not keep what it saw when it was created.
    auto handler = text.createAccessibilityHandler();
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::staticText);
    EXPECT_EQ(handler->getTitle(), "Ardix Plug-In Suite v2.0.4");
    text.setTitle("Version");
    EXPECT_EQ(handler->getTitle(), "Version");
}

TEST_F(WidgetsTest, ACheckboxShowsExactlyOneBoxAndKeepsItsTextAreaInside)
{
    Checkbox checkbox;
    checkbox.setButtonText("Share anonymous usage data with Quorindal");
    adopt(checkbox, {0, 0, 300, 20});
    // The icon size equals the 20-pixel component height. The text starts at 28, which is 20 for
    // the icon plus an 8-pixel gap.
    EXPECT_EQ(checkbox.getIconSize(), 20.0f);
    EXPECT_EQ(colour(checkbox, juce::TextButton::textColourOffId), 0xFFDFDFDFu);
    EXPECT_EQ(colour(checkbox, quorindal::Icon::iconColourId), 0xFFDFDFDFu);
    EXPECT_EQ(checkbox.getUncheckedIcon().getBounds(), juce::Rectangle<int>(0, 0, 20, 20));
    EXPECT_FLOAT_EQ(checkbox.getCheckboxTextArea().getX(), 28.0f);

    EXPECT_TRUE(checkbox.getUncheckedIcon().isVisible());
    EXPECT_FALSE(checkbox.getCheckedIcon().isVisible());
    // dontSendNotification changes only the toggle state without a click callback, so the swap
    // between the two icons must follow the state itself.
    checkbox.setToggleState(true, juce::dontSendNotification);
    EXPECT_FALSE(checkbox.getUncheckedIcon().isVisible());
    EXPECT_TRUE(checkbox.getCheckedIcon().isVisible());

    // Narrower than icon and gap: the gap gives way, the text area does not go negative.
    checkbox.setSize(24, 20);
    // At a width of 24, the icon keeps 20 pixels and the gap shrinks to 4, so the text area starts
    // at 24 with zero width.
    EXPECT_FLOAT_EQ(checkbox.getCheckboxTextArea().getX(), 24.0f);
    EXPECT_GE(checkbox.getCheckboxTextArea().getWidth(), 0.0f);
    checkbox.setSize(10, 20);
    // At a width of 10, even the icon shrinks to fit, to 10 pixels wide.
    EXPECT_EQ(checkbox.getUncheckedIcon().getWidth(), 10);
    EXPECT_GE(checkbox.getCheckboxTextArea().getWidth(), 0.0f);
}

TEST_F(WidgetsTest, ALinkWithoutAnAddressIsInert)
{
    Hyperlink link;
    adopt(link);
    EXPECT_TRUE(link.getCurrentFont().isUnderlined());
    // With no URL set, the link shows the normal cursor, and setURL switches it to the pointing
    // hand.
    EXPECT_EQ(link.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
    link.setURL(juce::URL("https://example.com/privacy"));
    EXPECT_EQ(link.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    // Never clicked here: that would open a browser.
}

TEST(IconTest, DrawsItsSvgInTheIconColourCentredAndIgnoresTheMouse)
{
    // The icon is built from the shared cog SVG, whose natural size is 24×24.
    quorindal::Icon icon(ardixPluginSuite::assets::getCogSvg());
    EXPECT_TRUE(icon.isValid());
    EXPECT_EQ(icon.getSvgSize(), juce::Point<float>(24.0f, 24.0f));
    // Both flags start as true, so the false results prove that getInterceptsMouseClicks wrote
    // them.
    bool self = true;
    bool children = true;
    icon.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    EXPECT_FALSE(icon.isAccessible());

    icon.setColour(quorindal::Icon::iconColourId, juce::Colour(0xFFE11727));
    icon.setSize(40, 40);
    // The 24×24 cog is drawn in a 40×40 icon: the centre pixel falls in its hole, and the corner
    // pixel (1, 1) stays empty because the drawing is centred, not stretched.
    const auto image = icon.createComponentSnapshot(icon.getLocalBounds());
    EXPECT_EQ(image.getPixelAt(20, 20).getAlpha(), 0) << "the cog's hole";
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0) << "not stretched to the corners";
    bool sawRed = false;
    // Row 20 is scanned from x = 8 to 31 for a pixel of the set colour. withAlpha(1.0f) compares
    // only the colour, and alpha > 250 excludes anti-aliased edge pixels.
    for (int x = 8; x < 32 && !sawRed; ++x)
        sawRed = image.getPixelAt(x, 20).withAlpha(1.0f) == juce::Colour(0xFFE11727) &&
                 image.getPixelAt(x, 20).getAlpha() > 250;
    EXPECT_TRUE(sawRed);
}

TEST(IconTest, AnSvgThatDoesNotParseDrawsNothing)
{
    // The three inputs are an empty string, text that is not XML, and XML that is not SVG. For
    // each one the icon must be invalid, draw nothing and report a zero size.
    for (const auto* text : {"", "not xml at all", "<html><body/></html>"})
    {
        quorindal::Icon icon{juce::String(text)};
        EXPECT_FALSE(icon.isValid()) << text;
        icon.setSize(24, 24);
        const auto image = icon.createComponentSnapshot(icon.getLocalBounds());
        EXPECT_EQ(image.getPixelAt(12, 12).getAlpha(), 0);
        EXPECT_EQ(icon.getSvgSize(), juce::Point<float>());
    }
    // Cut off in the middle: whatever the parser makes of it draws nothing and does not fail.
    quorindal::Icon truncated{juce::String("<svg width=\"24\" height=\"24\"><path d=\"M 2 2 L")};
    truncated.setSize(24, 24);
    EXPECT_EQ(truncated.createComponentSnapshot(truncated.getLocalBounds()).getPixelAt(12, 12).getAlpha(), 0);
}

TEST(ForeignLookTest, WidgetsKeepTheirColoursAndNothingFails)
{
    // Under plain JUCE LookAndFeel_V4, colours set directly on a widget must still win, even in
    // the hover state.
    juce::LookAndFeel_V4 foreign;
    juce::Component parent;
    parent.setLookAndFeel(&foreign);
    PrimaryButton button;
    button.setColour(juce::TextButton::buttonColourId, juce::Colours::orange);
    CaptionText text;
    text.setColour(Text::textColourId, juce::Colours::green);
    Checkbox checkbox;
    parent.addAndMakeVisible(button);
    parent.addAndMakeVisible(text);
    parent.addAndMakeVisible(checkbox);
    parent.setSize(200, 100);
    button.setBounds(0, 0, 100, 30);
    checkbox.setBounds(0, 40, 100, 20);
    button.setState(juce::Button::buttonOver);

    EXPECT_EQ(button.findColour(juce::TextButton::buttonColourId), juce::Colours::orange);
    EXPECT_EQ(text.findColour(Text::textColourId), juce::Colours::green);
    (void)parent.createComponentSnapshot(parent.getLocalBounds());
    parent.setLookAndFeel(nullptr);
}
} // namespace
