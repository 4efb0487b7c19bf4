#pragma once

#include "FilmStrip.h"
#include "KeyMapper.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace ardixPluginSuite
{
class PluginFilter;

/** The suite's knob: a film strip of 61 frames, 5 degrees apart from -150 to +150 degrees, taken from
    the strip that suits its size. */
class Slider : public juce::Slider
{
public:
    Slider();
    ~Slider() override;

    /** The knob's travel in radians from twelve o'clock, clockwise positive; start below end. */
    void setRotaryRange(float startRadians, float endRadians);

    /** The frame the knob shows for its value: its angle placed on the strip's -150 to +150 degrees. */
    int getCurrentFrameIndex();
    juce::Image getCurrentFrame();
    const FilmStrip& getFilmStrip() const { return *filmStrip; }
    quorindal::KeyMapper& getKeyMapper() { return *keyMapper; }

    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    friend bool attachToParameter(PluginFilter& filter, Slider& slider, const juce::String& parameterID);

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    const FilmStrip* filmStrip;
    std::unique_ptr<quorindal::SliderKeyMapper<Slider>> keyMapper;
    // JUCE wants non-negative rotary angles; this is what was added to the caller's to get there.
    float rotaryShift = 0.0f;
};

/** Binds the knob to a parameter of the shell's tree; the new attachment is in place before the old
    one goes. An id the tree does not know is refused (false) and leaves the knob as it was. */
bool attachToParameter(PluginFilter& filter, Slider& slider, const juce::String& parameterID);
} // namespace ardixPluginSuite
