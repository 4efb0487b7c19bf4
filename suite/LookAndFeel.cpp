/*
 * Builds the suite's look-and-feel: a fixed colour scheme made from palette words, a set of fonts
 * cut from the embedded typefaces, and an index-based read of the scheme's colours. The
 * constructor fills the scheme and fonts once, in member order, then copies the icon colour into
 * JUCE's colour table. Widgets reach the scheme and fonts through of(), which yields null when a
 * component inherits some other look-and-feel.
 */
#include "LookAndFeel.h"

#include "Icon.h"
#include "Palette.h"
#include "SuiteAssets.h"

namespace ardixPluginSuite
{
juce::Colour ColourScheme::getEntry(int index) const
{
    // The order here fixes each index: 0 is primaryButtonText, 12 accent, 13 icon, 17 overlay and
    // 18 text.
    const juce::Colour* entries[numEntries] = {&primaryButtonText,
                                               &primaryButtonBackground,
                                               &primaryButtonHover,
                                               &secondaryButtonBorder,
                                               &secondaryButtonText,
                                               &secondaryButtonBackground,
                                               &secondaryButtonHover,
                                               &dialogPanel,
                                               &dialogBorder,
                                               &dialogTitleBand,
                                               &textEditorBackground,
                                               &textEditorFocusedOutline,
                                               &accent,
                                               &icon,
                                               &iconButtonBackground,
                                               &iconButtonHoverIcon,
                                               &iconButtonHoverBackground,
                                               &overlay,
                                               &text};
    // An index outside 0..numEntries-1, such as -1, yields JUCE's default colour, which is
    // transparent black.
    return index >= 0 && index < numEntries ? *entries[index] : juce::Colour();
}

ardixPluginSuite::ColourScheme LookAndFeel::makeColourScheme()
{
    using juce::Colour;
    ardixPluginSuite::ColourScheme s;
    s.primaryButtonText = Colour(palette::grey13);
    s.primaryButtonBackground = Colour(palette::grey87);
    s.primaryButtonHover = Colour(palette::grey98);
    s.secondaryButtonBorder = Colour(palette::grey38);
    s.secondaryButtonText = Colour(palette::grey98);
    s.secondaryButtonBackground = Colour(palette::grey25);
    s.secondaryButtonHover = Colour(palette::grey31);
    s.dialogPanel = Colour(palette::grey19);
    s.dialogBorder = Colour(palette::grey31);
    s.dialogTitleBand = Colour(palette::grey13);
    s.textEditorBackground = Colour(palette::grey13);
    s.textEditorFocusedOutline = Colour(palette::grey31);
    s.accent = Colour(palette::accent);
    s.icon = Colour(palette::grey82);
    // Fully transparent, so an icon button shows whatever lies behind it until hovered.
    s.iconButtonBackground = Colour(0x00000000);
    s.iconButtonHoverIcon = Colour(palette::grey98);
    // A 13% wash of near-white, which lightens whatever it lies over rather than replacing it.
    s.iconButtonHoverBackground = Colour(palette::grey98).withAlpha(0.13f);
    // Half-opaque black, painted by the overlay to dim everything behind a dialog.
    s.overlay = juce::Colours::black.withAlpha(0.5f);
    s.text = Colour(palette::grey87);
    return s;
}

LookAndFeel::Fonts LookAndFeel::makeFonts()
{
    // References to the shared embedded fonts; each withPointHeight below returns a resized copy
    // and leaves these untouched.
    const auto& regular = assets::getRegularFont();
    const auto& semiBold = assets::getSemiBoldFont();
    Fonts f;
    f.large = regular.withPointHeight(20.0f);
    f.body = regular.withPointHeight(14.0f);
    f.caption = regular.withPointHeight(12.0f);
    f.semiBold = semiBold;
    // setUnderline keeps the embedded typeface; withStyle would drop it and look the face up by name.
    f.hyperlink = f.caption;
    f.hyperlink.setUnderline(true);
    f.title = semiBold.withPointHeight(17.0f);
    return f;
}

LookAndFeel::LookAndFeel() : scheme(makeColourScheme()), fonts(makeFonts())
{
    // Any Icon under this look-and-feel that sets no colour of its own finds the scheme's icon
    // colour here; the scheme is already built because it is initialised first.
    setColour(quorindal::Icon::iconColourId, scheme.icon);
}

const LookAndFeel* LookAndFeel::of(const juce::Component& component)
{
    // getLookAndFeel falls back through the parents to JUCE's default, so a component not yet
    // under the editor gets null here.
    return dynamic_cast<const LookAndFeel*>(&component.getLookAndFeel());
}
} // namespace ardixPluginSuite
