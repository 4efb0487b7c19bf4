/*
 * A film-strip button that paints frame 1 when toggled on and frame 0 when off, stretched over its
 * bounds. The constructor makes clicks flip the toggle state, accepts keyboard focus, adds the key
 * mapper and loads the default sprite sheet. attachToParameter is a friend, so it can replace the
 * private attachment through replaceAttachment.
 */
#include "ToggleButton.h"

#include "CorvaneBinaryData.h"
#include "ParameterAttachment.h"
#include "SuiteAssets.h"

namespace ardixPluginSuite
{
// The button is given an empty name.
ToggleButton::ToggleButton() : juce::Button({})
{
    keyMapper = std::make_unique<quorindal::ButtonKeyMapper<ToggleButton>>(*this);
    setClickingTogglesState(true);
    setFilmStrip(
        std::make_unique<FilmStrip>(assets::getSharedImage(CorvaneBinaryData::togglebuttonsprites_png,
                                                           CorvaneBinaryData::togglebuttonsprites_pngSize),
                                    1, 2));
    setWantsKeyboardFocus(true);
}

ToggleButton::~ToggleButton()
{
    // Explicit resets release the key mapper and then the attachment while the film strip and the
    // Button base are still intact. By declaration order alone, the attachment would be destroyed
    // last of the three members.
    keyMapper.reset();
    attachment.reset();
}

// A null strip is accepted; the button then paints nothing.
void ToggleButton::setFilmStrip(std::unique_ptr<FilmStrip> newStrip)
{
    filmStrip = std::move(newStrip);
    repaint();
}

void ToggleButton::paintButton(juce::Graphics& g, bool, bool)
{
    if (filmStrip == nullptr)
        return;
    const auto frame = filmStrip->getFrame(getToggleState() ? 1 : 0);
    // An invalid frame leaves the button unpainted rather than drawing an empty image.
    if (!frame.isValid())
        return;
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    // stretchToFit fills the bounds even if that changes the frame's aspect ratio.
    g.drawImage(frame, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);
}

bool attachToParameter(PluginFilter& filter, ToggleButton& button, const juce::String& parameterID)
{
    return replaceAttachment(filter, button.attachment, button, parameterID);
}
} // namespace ardixPluginSuite
