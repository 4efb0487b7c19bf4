#pragma once

#include "FilmStrip.h"
#include "KeyMapper.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace ardixPluginSuite
{
class PluginFilter;

/** A two-state button drawn from a two-frame film strip (off, then on): the compressor's auto release
    button. Clicking, Return or Space toggles it. */
class ToggleButton : public juce::Button
{
public:
    ToggleButton();
    ~ToggleButton() override;

    void setFilmStrip(std::unique_ptr<FilmStrip> newStrip);
    const FilmStrip* getFilmStrip() const { return filmStrip.get(); }

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    friend bool attachToParameter(PluginFilter& filter, ToggleButton& button,
                                  const juce::String& parameterID);

    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
    std::unique_ptr<FilmStrip> filmStrip;
    std::unique_ptr<quorindal::ButtonKeyMapper<ToggleButton>> keyMapper;
};

/** Binds the toggle to a parameter of the shell's tree; the new attachment is in place before the old
    one goes. An id the tree does not know is refused (false). */
bool attachToParameter(PluginFilter& filter, ToggleButton& button, const juce::String& parameterID);
} // namespace ardixPluginSuite
