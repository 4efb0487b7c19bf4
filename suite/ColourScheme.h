#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ardixPluginSuite
{
/** The 19 colours of the suite's widgets, in scheme order (entry 0 first). */
struct ColourScheme
{
    static constexpr int numEntries = 19;

    juce::Colour primaryButtonText;         // 0
    juce::Colour primaryButtonBackground;   // 1
    juce::Colour primaryButtonHover;        // 2
    juce::Colour secondaryButtonBorder;     // 3
    juce::Colour secondaryButtonText;       // 4
    juce::Colour secondaryButtonBackground; // 5
    juce::Colour secondaryButtonHover;      // 6
    juce::Colour dialogPanel;               // 7
    juce::Colour dialogBorder;              // 8
    juce::Colour dialogTitleBand;           // 9
    juce::Colour textEditorBackground;      // 10
    juce::Colour textEditorFocusedOutline;  // 11
    juce::Colour accent;                    // 12
    juce::Colour icon;                      // 13
    juce::Colour iconButtonBackground;      // 14
    juce::Colour iconButtonHoverIcon;       // 15
    juce::Colour iconButtonHoverBackground; // 16
    juce::Colour overlay;                   // 17
    juce::Colour text;                      // 18

    /** Entry `index` (0-18), in the order above; transparent black out of range. */
    juce::Colour getEntry(int index) const;
};
} // namespace ardixPluginSuite
