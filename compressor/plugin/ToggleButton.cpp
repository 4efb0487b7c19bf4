#include "ToggleButton.h"

#include "CorvaneBinaryData.h"
#include "PluginFilter.h"
#include "SuiteAssets.h"

namespace ardixPluginSuite
{
namespace
{
/** Decoded once per process, on first use. */
const juce::Image& getButtonStrip()
{
    static const juce::Image image = assets::decodeImage(CorvaneBinaryData::togglebuttonsprites_png,
                                                         CorvaneBinaryData::togglebuttonsprites_pngSize);
    return image;
}
} // namespace

ToggleButton::ToggleButton() : juce::Button({})
{
    keyMapper = std::make_unique<quorindal::ButtonKeyMapper<ToggleButton>>(*this);
    setClickingTogglesState(true);
    setFilmStrip(std::make_unique<FilmStrip>(getButtonStrip(), 1, 2));
    setWantsKeyboardFocus(true);
}

ToggleButton::~ToggleButton()
{
    keyMapper.reset();
    attachment.reset();
}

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
    if (!frame.isValid())
        return;
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    g.drawImage(frame, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);
}

bool attachToParameter(PluginFilter& filter, ToggleButton& button, const juce::String& parameterID)
{
    auto& tree = filter.getValueTreeState();
    if (tree.getParameter(parameterID) == nullptr)
    {
        jassertfalse; // a layout naming a parameter the product does not have
        return false;
    }
    auto previous = std::move(button.attachment);
    button.attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(tree, parameterID, button);
    previous.reset();
    return true;
}
} // namespace ardixPluginSuite
