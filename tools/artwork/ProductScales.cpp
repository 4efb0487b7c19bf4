/*
 * Holds what each product's knob and meter scales say and puts that text in place on a face.
 * scaleFor looks parameter identifiers up in one static table; placeScale joins a ScaleText with a
 * knob's rectangle and travel into the KnobScale that ArtworkStyle::drawKnobScale draws. levelDial
 * and gainReductionDial give dial text only, and drawDialUnder fills in the pivot, radius and
 * swing from the needle's frame before calling ArtworkStyle::drawDial. The compressor's switch
 * captions and the filter bands' unit-square response curves are also built here.
 */
#include "ProductScales.h"

#include "CompressorParameters.h"
#include "EqParameters.h"
#include "Palette.h"

#include <map>

namespace ardix::artwork
{
namespace
{
// Eleven ticks, longer ticks at the given breakpoints, and the two end values as labels.
ScaleText frequency(std::vector<float> breakpoints, const char* low, const char* high)
{
    return {11, std::move(breakpoints), {{0.0f, low}, {1.0f, high}}, "Freq"};
}

// The single major tick at 0.5 marks the centre; the limit gets a sign at each end, so "16" gives
// labels -16 and +16.
ScaleText symmetricGain(const char* limit, const char* name = "Gain")
{
    return {11, {0.5f}, {{0.0f, juce::String("-") + limit}, {1.0f, juce::String("+") + limit}}, name};
}

const std::map<juce::String, ScaleText>& scales()
{
    namespace eq = tolvan::ParameterIds;
    namespace comp = corvane::ParameterIds;
    // Breakpoints are the normalised positions of the parameters' mapping points.
    static const std::map<juce::String, ScaleText> table{
        {eq::hiPassFreq, frequency({0.168478f, 0.543478f}, "20", "330")},
        {eq::lowShelfFreq, frequency({0.244565f, 0.744565f}, "33", "270")},
        {eq::lowShelfGain, symmetricGain("16")},
        {eq::lowMidFreq, frequency({0.195652f, 0.402174f, 0.581522f, 0.798913f}, "40", "1.2k")},
        {eq::lowMidGain, symmetricGain("16")},
        {eq::lowMidQ, {9, {}, {{0.0f, "0.67"}, {1.0f, "4"}}, "Q"}},
        {eq::hiMidFreq, frequency({0.195652f, 0.402174f, 0.581522f, 0.798913f}, "600", "18k")},
        {eq::hiMidGain, symmetricGain("16")},
        {eq::hiMidQ, {9, {}, {{0.0f, "0.67"}, {1.0f, "4"}}, "Q"}},
        {eq::hiShelfFreq, frequency({0.246217f, 0.746217f}, "3.3k", "15k")},
        {eq::hiShelfGain, symmetricGain("16")},
        {eq::lowPassFreq, frequency({0.429348f, 0.809783f}, "3.9k", "22k")},
        {eq::gain, symmetricGain("18")},
        {comp::inputGain, symmetricGain("18")},
        {comp::threshold, {11, {}, {{0.0f, "-50"}, {1.0f, "-10"}}, "Threshold"}},
        {comp::ratio,
         {11,
          {0.2f, 0.4f, 0.6f, 0.8f},
          {{0.0f, "1.5"}, {0.2f, "2"}, {0.4f, "3"}, {0.6f, "5"}, {0.8f, "10"}, {1.0f, "50"}},
          "Ratio"}},
        {comp::attack, {11, {}, {{0.0f, "0"}, {1.0f, "1"}}, "Attack"}},
        {comp::release, {11, {}, {{0.0f, "0.1"}, {1.0f, "4"}}, "Release"}},
        {comp::makeUpGain, {11, {}, {{0.0f, "0"}, {1.0f, "+40"}}, "Make-up"}},
        {comp::blend, {11, {0.5f}, {{0.0f, "DRY"}, {1.0f, "WET"}}, "Blend"}},
    };
    return table;
}
} // namespace

ScaleText scaleFor(const juce::String& parameterId)
{
    const auto found = scales().find(parameterId);
    // An unknown identifier gets a default ScaleText: eleven ticks, no major ticks, no labels and
    // an empty name.
    return found != scales().end() ? found->second : ScaleText{};
}

KnobScale placeScale(const ScaleText& text, juce::Rectangle<float> knob, float startDegrees, float endDegrees)
{
    KnobScale scale;
    scale.knob = knob;
    scale.startDegrees = startDegrees;
    scale.endDegrees = endDegrees;
    scale.ticks = text.ticks;
    scale.majorTicks = text.majorTicks;
    scale.labels = text.labels;
    scale.name = text.name;
    return scale;
}

DialScale levelDial()
{
    DialScale dial;
    dial.labels = {{0.0f, "-60"}, {0.25f, "-45"}, {0.5f, "-30"}, {0.75f, "-15"}, {1.0f, "0"}};
    // With labels spread evenly from -60 to 0, proportion 0.9 is -60 + 0.9 x 60 = -6 dB.
    dial.redZoneFrom = 0.9f; // from -6 dB
    dial.redZoneTo = 1.0f;
    dial.caption = "dB";
    return dial;
}

DialScale gainReductionDial()
{
    DialScale dial;
    dial.labels = {{0.0f, "20"}, {0.25f, "15"}, {0.5f, "10"}, {0.75f, "5"}, {1.0f, "0"}};
    // On this reversed dial proportion 0 is 20 dB of reduction and 0.25 is 15 dB, so the red zone
    // covers 20 down to 15.
    dial.redZoneFrom = 0.0f; // past 15 dB of reduction
    dial.redZoneTo = 0.25f;
    dial.caption = "GR dB";
    return dial;
}

void drawDialUnder(juce::Graphics& g, const ArtworkStyle& style, juce::Rectangle<float> frame,
                   float pivotDrop, float maxDegrees, float windowHalfWidth, DialScale dial)
{
    // `dial` is taken by value, so these settings never reach the caller's copy. The pivot is
    // where drawNeedle places it for the same frame and drop.
    dial.pivot = {frame.getCentreX(), frame.getBottom() + pivotDrop};
    // The needle reaches the frame's top, so an arc 16 units shorter lies inside the shown part of
    // the needle.
    dial.radius = frame.getHeight() + pivotDrop - 16.0f;
    dial.maxDegrees = maxDegrees;
    // Since pivot.y - radius is frame top + 16, the window's top works out to 6 units above the
    // frame and its bottom to 6 below, whatever pivotDrop is.
    const auto top = dial.pivot.y - dial.radius - 22.0f;
    style.drawDial(
        g, dial,
        {frame.getCentreX() - windowHalfWidth, top, 2.0f * windowHalfWidth, frame.getBottom() + 6.0f - top});
}

void drawCompressorSwitchCaptions(juce::Graphics& g, const ArtworkStyle& style,
                                  juce::Rectangle<float> autoReleaseButton,
                                  juce::Rectangle<float> meteringSwitch)
{
    const auto font = style.semiBoldFont(ArtworkStyle::labelHeight);
    const auto colour = ArtworkStyle::colour(ardixPluginSuite::palette::grey69);
    style.drawCaps(g, "Auto", {autoReleaseButton.getCentreX(), autoReleaseButton.getBottom() + 8.0f}, font,
                   colour, 0.1f);
    // "In" sits left of the switch and "Out" right, matching the lever's off and on sides.
    style.drawCaps(g, "In", {meteringSwitch.getX() - 12.0f, meteringSwitch.getCentreY()}, font, colour, 0.1f);
    style.drawCaps(g, "Out", {meteringSwitch.getRight() + 15.0f, meteringSwitch.getCentreY()}, font, colour,
                   0.1f);
    style.drawCaps(g, "Metering", {meteringSwitch.getCentreX(), meteringSwitch.getBottom() + 11.0f}, font,
                   colour, 0.1f);
}

juce::Path highPassCurve()
{
    juce::Path curve;
    // In the unit square y grows downward: the curve rises from the bottom-left corner to 0.35 by
    // the middle and stays flat, a high-pass shape.
    curve.startNewSubPath(0.0f, 1.0f);
    curve.cubicTo(0.22f, 0.55f, 0.30f, 0.35f, 0.50f, 0.35f);
    curve.lineTo(1.0f, 0.35f);
    return curve;
}

juce::Path lowPassCurve()
{
    auto curve = highPassCurve();
    // Maps x to 1 - x, mirroring the high-pass curve about the vertical centre line so the flat
    // part is on the left.
    curve.applyTransform(juce::AffineTransform::scale(-1.0f, 1.0f).translated(1.0f, 0.0f));
    return curve;
}
} // namespace ardix::artwork
