#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ardixPluginSuite
{
/** The base of both product editors. The frame, header and consent dialogs live here. */
class PluginEditor : public juce::AudioProcessorEditor
{
public:
    using juce::AudioProcessorEditor::AudioProcessorEditor;
};
} // namespace ardixPluginSuite
