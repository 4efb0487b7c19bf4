// ardixPluginSuite::LookAndFeel and the shared assets: the scheme, the six fonts, the icon colour and
// the knob strips made once.
#include "LookAndFeel.h"
#include "SuiteAssets.h"

#include <gtest/gtest.h>

namespace
{
using ardixPluginSuite::LookAndFeel;

// The loop bound is ColourScheme::numEntries and each entry is compared by index, so the nineteen
// expected ARGB words must be listed in the scheme's own entry order.
TEST(LookAndFeelTest, TheSchemeHoldsTheSuitesNineteenColoursInOrder)
{
    const uint32_t expected[] = {0xFF202020, 0xFFDFDFDF, 0xFFFCFCFC, 0xFF606060, 0xFFFCFCFC,
                                 0xFF404040, 0xFF505050, 0xFF303030, 0xFF505050, 0xFF202020,
                                 0xFF202020, 0xFF505050, 0xFFE11727, 0xFFD0D0D0, 0x00000000,
                                 0xFFFCFCFC, 0x21FCFCFC, 0x80000000, 0xFFDFDFDF};
    const LookAndFeel lookAndFeel;
    for (int i = 0; i < ardixPluginSuite::ColourScheme::numEntries; ++i)
        EXPECT_EQ(lookAndFeel.getSuiteColours().getEntry(i).getARGB(), expected[i]) << "entry " << i;
    // The raw colour id is looked up through findColour rather than the scheme, so the check is
    // that the look-and-feel also registers a colour under that id, with the same ARGB value as
    // scheme entry 13.
    EXPECT_EQ(lookAndFeel.findColour(0x0C000008).getARGB(), 0xFFD0D0D0u);
}

TEST(LookAndFeelTest, SixFontsFromTheTwoEmbeddedFaces)
{
    const LookAndFeel lookAndFeel;
    const auto& fonts = lookAndFeel.getSuiteFonts();

    EXPECT_EQ(fonts.large.getTypefaceName(), "Plus Jakarta Sans");
    EXPECT_EQ(fonts.large.getTypefaceStyle(), "Regular");
    EXPECT_EQ(fonts.title.getTypefaceStyle(), "SemiBold");
    // Heights are compared in points with a tolerance because getHeightInPoints is converted from
    // the font's stored height and may not come out exact.
    EXPECT_NEAR(fonts.large.getHeightInPoints(), 20.0f, 0.01f);
    EXPECT_NEAR(fonts.body.getHeightInPoints(), 14.0f, 0.01f);
    EXPECT_NEAR(fonts.caption.getHeightInPoints(), 12.0f, 0.01f);
    EXPECT_NEAR(fonts.title.getHeightInPoints(), 17.0f, 0.01f);
    // semiBold is checked against a default juce::Font height, so it takes its style from the
    // suite but no fixed point size.
    EXPECT_FLOAT_EQ(fonts.semiBold.getHeight(), juce::Font().getHeight());
    EXPECT_EQ(fonts.semiBold.getTypefaceStyle(), "SemiBold");
    EXPECT_TRUE(fonts.hyperlink.isUnderlined());
    EXPECT_NEAR(fonts.hyperlink.getHeightInPoints(), 12.0f, 0.01f);
    // Underlining must keep the embedded face rather than look one up by name.
    EXPECT_EQ(fonts.hyperlink.getTypefacePtr(), fonts.caption.getTypefacePtr());
}

TEST(LookAndFeelTest, FacesAndStripsAreMadeOnceAndShared)
{
    const LookAndFeel first;
    const LookAndFeel second;
    // Two separate look-and-feel instances returning the same typeface pointer shows that the
    // faces are loaded once and shared, not built per instance.
    EXPECT_EQ(first.getSuiteFonts().body.getTypefacePtr(), second.getSuiteFonts().body.getTypefacePtr());
    // Comparing the addresses of two calls shows that getKnobStrip returns a reference to one
    // stored strip rather than building a new strip on each call.
    EXPECT_EQ(&ardixPluginSuite::assets::getKnobStrip(ardixPluginSuite::assets::KnobStrip::medium),
              &ardixPluginSuite::assets::getKnobStrip(ardixPluginSuite::assets::KnobStrip::medium));
}

TEST(LookAndFeelTest, KnobStripsHaveTheirSizesAndSixtyOneFrames)
{
    using ardixPluginSuite::assets::KnobStrip;
    const std::tuple<KnobStrip, int, int> strips[] = {
        {KnobStrip::small, 71, 72}, {KnobStrip::medium, 92, 93}, {KnobStrip::large, 102, 103}};
    // Each tuple holds a strip size, its frame width and its frame height; frame 30 is the middle
    // of the 61 frames (0 to 60) and frame 0 the first.
    for (auto [size, width, frameHeight] : strips)
    {
        const auto& strip = ardixPluginSuite::assets::getKnobStrip(size);
        EXPECT_EQ(strip.getNumFrames(), 61);
        EXPECT_EQ(strip.getFrame(30).getWidth(), width);
        EXPECT_EQ(strip.getFrame(0).getHeight(), frameHeight);
    }
}

TEST(LookAndFeelTest, TextEditorsDrawTheirBoxThemselves)
{
    LookAndFeel lookAndFeel;
    juce::TextEditor editor;
    editor.setSize(100, 20);
    // The final true creates the image cleared to transparent, so any pixel with non-zero alpha
    // after the two calls means the look-and-feel painted something itself.
    juce::Image image(juce::Image::ARGB, 100, 20, true);
    juce::Graphics g(image);
    lookAndFeel.fillTextEditorBackground(g, 100, 20, editor);
    lookAndFeel.drawTextEditorOutline(g, 100, 20, editor);
    // ASSERT_EQ ends the test at the first painted pixel instead of reporting up to 2000 failures.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
}
} // namespace
