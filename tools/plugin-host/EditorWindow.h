#pragma once

#include "HostedPlugin.h"

namespace ardix::testhost
{
/** The plug-in's editor in a window of its own at the top left of the screen, as a host shows it, until
    this goes out of scope. Needs a display. */
class ShownEditor
{
public:
    explicit ShownEditor(juce::AudioPluginInstance& instance);
    // Deleting the editor detaches the plug-in's view first and only then takes the window down, the
    // order that plug-ins expect; taking the window away first leaves them a destroyed X window.
    ~ShownEditor() = default;

    /** Null when the plug-in made no editor. */
    juce::AudioProcessorEditor* get() const { return editor.get(); }

    ShownEditor(const ShownEditor&) = delete;
    ShownEditor& operator=(const ShownEditor&) = delete;

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** Shows the plug-in's editor in a window at the top left of the screen, as a host would, and lets the
    message loop run for `milliseconds`. With a `screenshot` file, writes what the screen shows of the
    window as PNG (the plug-in draws into its own embedded window, which only a screen grab sees).
    Needs a display. False with `error` set when the plug-in has no editor or the grab fails. */
bool showEditor(HostedPlugin& plugin, int milliseconds, const juce::File* screenshot, juce::String& error);

/** Opens and closes the editor `count` times while another thread keeps processing audio in blocks of
    the prepared size, as a host does while the user opens and closes the window during playback. */
bool cycleEditorDuringAudio(HostedPlugin& plugin, int count, juce::String& error);

/** The screen's pixels in `area`, read from the X server; a null image when that fails. */
juce::Image grabScreen(juce::Rectangle<int> area);
} // namespace ardix::testhost
