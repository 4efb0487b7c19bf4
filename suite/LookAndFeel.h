#pragma once

#include "ColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ardixPluginSuite
{
/** The suite's look: colours and fonts that the widgets read after checking that their look-and-feel
    is this one. Each editor window owns one; it only copies shared font handles and colours. */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    struct Fonts
    {
        juce::Font large;     // 0: Regular 20 pt
        juce::Font body;      // 1: Regular 14 pt, buttons, body text, text editors
        juce::Font caption;   // 2: Regular 12 pt
        juce::Font semiBold;  // 3: SemiBold at JUCE's default height
        juce::Font hyperlink; // 4: the caption font underlined
        juce::Font title;     // 5: SemiBold 17 pt
    };

    LookAndFeel();

    const ardixPluginSuite::ColourScheme& getSuiteColours() const { return scheme; }
    const Fonts& getSuiteFonts() const { return fonts; }

    // The suite's text field draws its own box.
    void fillTextEditorBackground(juce::Graphics&, int, int, juce::TextEditor&) override {}
    void drawTextEditorOutline(juce::Graphics&, int, int, juce::TextEditor&) override {}

    /** The suite look-and-feel of `component`, or null when it has another one. */
    static const LookAndFeel* of(const juce::Component& component);

private:
    static ardixPluginSuite::ColourScheme makeColourScheme();
    static Fonts makeFonts();

    ardixPluginSuite::ColourScheme scheme;
    Fonts fonts;
};
} // namespace ardixPluginSuite
