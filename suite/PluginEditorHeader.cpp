/*
 * Builds the header band: a logo parsed from embedded SVG, left out if parsing fails, and a cog
 * button that forwards clicks to onPreferencesClicked. resized places a square button at the right
 * of the inset area and fits the logo into what remains. The logo's black is recoloured to the
 * scheme's icon colour whenever the look-and-feel or parent changes.
 */
#include "PluginEditorHeader.h"

#include "LookAndFeel.h"
#include "SuiteAssets.h"

namespace ardixPluginSuite
{
namespace
{
std::unique_ptr<juce::Drawable> makeLogo()
{
    const auto svg = juce::parseXML(assets::getLogoSvg());
    return svg != nullptr ? juce::Drawable::createFromSVG(*svg) : nullptr;
}
} // namespace

PluginEditor::Header::Header() : logo(makeLogo())
{
    preferencesButton.setIcon(std::make_unique<quorindal::Icon>(assets::getCogSvg()));
    preferencesButton.setTitle("Preferences");
    preferencesButton.onClick = [this]
    {
        // Calling a copy lets the callback replace or clear onPreferencesClicked safely; an empty
        // one does nothing.
        if (auto callback = onPreferencesClicked)
            callback();
    };
    if (logo != nullptr)
        addAndMakeVisible(*logo);
    addAndMakeVisible(preferencesButton);
}

void PluginEditor::Header::resized()
{
    auto area = getLocalBounds().toFloat();
    // Each cut is clamped so a tiny header never gets a negative area.
    area.removeFromLeft(std::min(15.0f, area.getWidth()));
    area.removeFromRight(std::min(15.0f, area.getWidth()));
    area.removeFromTop(std::min(5.0f, area.getHeight()));
    area.removeFromBottom(std::min(5.0f, area.getHeight()));

    const auto side = std::min(area.getWidth(), area.getHeight());
    // In a 40-pixel header the inset area is 30 high, so the button is 30x30.
    preferencesButton.setBounds(area.removeFromRight(side).toNearestInt());

    area.removeFromTop(std::min(3.0f, area.getHeight()));
    // The logo then gets 30 - 3 - 4 = 23 pixels of height.
    area.removeFromBottom(std::min(4.0f, area.getHeight()));
    logoArea = area;
    if (logo != nullptr)
        logo->setTransformToFit(logoArea, juce::RectanglePlacement::xLeft);
}

void PluginEditor::Header::lookAndFeelChanged()
{
    if (const auto* suite = LookAndFeel::of(*this); suite != nullptr && logo != nullptr)
        logo->replaceColour(juce::Colours::black, suite->getSuiteColours().icon);
}

void PluginEditor::Header::parentHierarchyChanged()
{
    // Being added under the editor changes the inherited look-and-feel, so the logo is recoloured
    // then too.
    lookAndFeelChanged();
}
} // namespace ardixPluginSuite
