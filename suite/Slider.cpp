#include "Slider.h"

#include "ParameterAttachment.h"
#include "SuiteAssets.h"

#include <cmath>

namespace ardixPluginSuite
{
namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float stripStartRadians = -150.0f * juce::MathConstants<float>::pi / 180.0f;
constexpr float stripEndRadians = 150.0f * juce::MathConstants<float>::pi / 180.0f;
} // namespace

Slider::Slider() : filmStrip(&assets::getKnobStrip(assets::KnobStrip::medium))
{
    keyMapper = std::make_unique<quorindal::SliderKeyMapper<Slider>>(*this);
    setRotaryRange(stripStartRadians, stripEndRadians);
    setSliderStyle(RotaryVerticalDrag);
    setTextBoxStyle(NoTextBox, true, 0, 0);
    setWantsKeyboardFocus(true);
}

Slider::~Slider()
{
    // The key mapper goes before the attachment, the attachment before the slider.
    keyMapper.reset();
    attachment.reset();
}

void Slider::setRotaryRange(float startRadians, float endRadians)
{
    rotaryShift = 0.0f;
    while (startRadians + rotaryShift < 0.0f)
        rotaryShift += twoPi;
    setRotaryParameters(startRadians + rotaryShift, endRadians + rotaryShift, true);
}

int Slider::getCurrentFrameIndex()
{
    // Undo exactly the shift that setRotaryRange applied, so a range starting at 0 or later works too.
    const auto rotary = getRotaryParameters();
    const auto start = rotary.startAngleRadians - rotaryShift;
    const auto end = rotary.endAngleRadians - rotaryShift;
    const auto proportion = juce::jlimit(0.0, 1.0, valueToProportionOfLength(getValue()));
    const auto angle = start + (end - start) * static_cast<float>(proportion);
    const auto onStrip =
        juce::jlimit(0.0f, 1.0f, (angle - stripStartRadians) / (stripEndRadians - stripStartRadians));
    return static_cast<int>(std::nearbyint(static_cast<float>(filmStrip->getNumFrames() - 1) * onStrip));
}

juce::Image Slider::getCurrentFrame()
{
    return filmStrip->getFrame(getCurrentFrameIndex());
}

void Slider::resized()
{
    juce::Slider::resized();
    if (getLocalBounds().isEmpty())
        return; // JUCE lays out an unsized knob while it is built; it keeps its first strip until sized
    // The strips are drawn at twice the on-screen size: take the smallest that is not scaled up.
    const auto twiceSide = 2 * std::min(getWidth(), getHeight());
    const auto& small = assets::getKnobStrip(assets::KnobStrip::small);
    const auto& large = assets::getKnobStrip(assets::KnobStrip::large);
    if (small.getFrame(0).getWidth() >= twiceSide)
        filmStrip = &small;
    else if (twiceSide < large.getFrame(0).getWidth())
        filmStrip = &assets::getKnobStrip(assets::KnobStrip::medium);
    else
        filmStrip = &large;
}

void Slider::paint(juce::Graphics& g)
{
    const auto frame = getCurrentFrame();
    if (!frame.isValid())
        return;
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    g.drawImage(frame, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

bool attachToParameter(PluginFilter& filter, Slider& slider, const juce::String& parameterID)
{
    return replaceAttachment(filter, slider.attachment, slider, parameterID);
}
} // namespace ardixPluginSuite
