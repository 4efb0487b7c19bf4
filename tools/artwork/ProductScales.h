#pragma once

#include "ArtworkStyle.h"

namespace ardix::artwork
{
/** What a knob's scale says, whatever the layout it is placed in: shared by every set that draws a
    product, so that the VST3 and the AAX faces of one product read alike. */
struct ScaleText
{
    int ticks = 11;
    std::vector<float> majorTicks; // the parameter's breakpoints and centre detents
    std::vector<ScaleLabel> labels;
    juce::String name;
};

/** The scale of a parameter of either product, by its identifier; an empty scale for unknown ones. */
ScaleText scaleFor(const juce::String& parameterId);

/** A knob scale at `knob`'s place and travel. */
KnobScale placeScale(const ScaleText& text, juce::Rectangle<float> knob, float startDegrees,
                     float endDegrees);

/** Dials: -60 to 0 dB (the EQ's output and the compressor's level), and 20 to 0 dB of gain reduction.
    The pivot and radius are left to the layout. */
DialScale levelDial();
DialScale gainReductionDial();

/** `dial` under a needle whose frame sits at `frame` and turns about a pivot `pivotDrop` below it,
    up to `maxDegrees` either way: the arc lies inside the part of the needle that the frame shows,
    and the dial is drawn in a window `windowHalfWidth` either side of the frame's centre. */
void drawDialUnder(juce::Graphics& g, const ArtworkStyle& style, juce::Rectangle<float> frame,
                   float pivotDrop, float maxDegrees, float windowHalfWidth, DialScale dial);

/** The compressor's switch captions: "Auto" under the auto-release button, "In", "Out" and
    "Metering" around the metering switch. */
void drawCompressorSwitchCaptions(juce::Graphics& g, const ArtworkStyle& style,
                                  juce::Rectangle<float> autoReleaseButton,
                                  juce::Rectangle<float> meteringSwitch);

/** Unit-square response curves for the filter bands' panels. */
juce::Path highPassCurve();
juce::Path lowPassCurve();
} // namespace ardix::artwork
