/*
 * Builds a real PluginFilter over a two-parameter layout whose editor factory creates a
 * TestEditor, so suite-editor tests exercise the actual editor shell. Each TestEditor gets a blank
 * 1776 x 568 background at scale 2.0 and, unless told otherwise, a TestContent holding two
 * focusable children. TestEditor counts its onTimer calls in ticks and gives typed access to its
 * content.
 */
#pragma once

#include "PluginEditor.h"
#include "PluginFilter.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace editortest
{
/** A one-parameter product on the real shell: "level" from 0 to 10, default 5, steps of 0.001. */
inline juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<juce::AudioParameterFloat>(
        juce::ParameterID{"level", 1}, "Level", juce::NormalisableRange<float>(0.0f, 10.0f, 0.001f), 5.0f));
    layout.add(std::make_unique<juce::AudioParameterFloat>(
        juce::ParameterID{"coarse", 1}, "Coarse", juce::NormalisableRange<float>(0.0f, 10.0f, 0.5f), 5.0f));
    return layout;
}

/** A product's content: two knob-sized focusable children. */
class TestContent : public juce::Component
{
public:
    TestContent()
    {
        for (auto* child : {&first, &second})
        {
            child->setWantsKeyboardFocus(true);
            addAndMakeVisible(child);
        }
        first.setBounds(10, 10, 50, 50);
        second.setBounds(100, 10, 50, 50);
    }

    juce::Component first;
    juce::Component second;
};

class TestEditor : public ardixPluginSuite::PluginEditor
{
public:
    explicit TestEditor(ardixPluginSuite::PluginFilter& filter, bool withContent = true)
        : ardixPluginSuite::PluginEditor(filter)
    {
        setBackground(juce::Image(juce::Image::RGB, 1776, 568, true), 2.0);
        if (withContent)
            setContent(std::make_unique<TestContent>());
    }

    // Null when no content is set or the content is not a TestContent.
    TestContent* getTestContent() const { return dynamic_cast<TestContent*>(getContent()); }
    int ticks = 0;

protected:
    void onTimer() override { ++ticks; }
};

inline std::unique_ptr<ardixPluginSuite::PluginFilter> makeFilter()
{
    return std::make_unique<ardixPluginSuite::PluginFilter>(makeLayout(), nullptr,
                                                            [](ardixPluginSuite::PluginFilter& f)
                                                            { return std::make_unique<TestEditor>(f); });
}
} // namespace editortest
