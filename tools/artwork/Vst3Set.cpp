/*
 * Draws the VST3 editors' two product backgrounds from the shared editor layout tables and writes
 * the whole VST3 artwork set to disk. Each background is one scaled render pass that paints the
 * backdrop first, then the group panels, then knob scales, meter dials, captions and the product
 * name, so later calls cover earlier ones. writeVst3Set renders and writes each file in a fixed
 * order joined by &&: the first file that fails stops the chain, keeps the files already written,
 * and puts the failing path into error.
 */
#include "Vst3Set.h"

#include "CompressorEditorLayout.h"
#include "EqEditorLayout.h"
#include "FilmStrips.h"
#include "ProductScales.h"
#include "VectorArt.h"

namespace ardix::artwork
{
namespace layout = ardixPluginSuite::layout;

namespace
{
// Each layout unit becomes two pixels, so a control 40 units wide is drawn 80 pixels wide.
constexpr int artworkScale = 2;
// With 61 frames starting at -150 degrees in 5 degree steps, the last frame sits at -150 + 60 × 5
// = 150 degrees, so the strip sweeps symmetrically about 0 degrees.
constexpr int knobFrames = 61;
constexpr float firstKnobDegrees = -150.0f;
constexpr float knobStepDegrees = 5.0f;
// Vertical extent shared by every group panel: each column is 276 units high, from y 4 to y 280.
constexpr float panelTop = 4.0f;
constexpr float panelBottom = 280.0f;

// Layout bounds are integers; they pass through an integer rectangle before conversion, so the
// float rectangle keeps the same whole-number edges.
juce::Rectangle<float> toRectangle(const layout::Bounds& bounds)
{
    return juce::Rectangle<int>(bounds.x, bounds.y, bounds.width, bounds.height).toFloat();
}

// Only the horizontal edges differ between panels; column(7, 111) gives x 7, width 104, y 4,
// height 276.
juce::Rectangle<float> column(float left, float right)
{
    return {left, panelTop, right - left, panelBottom - panelTop};
}

// Walks the half-open range [first, last), so data() to data() + size() covers every knob of a
// layout and an empty range draws nothing. Each scale is picked by the knob's parameter id and
// fitted to its bounds and its start and end angles.
void drawKnobScales(juce::Graphics& g, const ArtworkStyle& style, const layout::Knob* first,
                    const layout::Knob* last)
{
    for (const auto* knob = first; knob != last; ++knob)
        style.drawKnobScale(g, placeScale(scaleFor(knob->parameterId), toRectangle(knob->bounds),
                                          knob->startDegrees, knob->endDegrees));
}

/** The dial under a meter: its arc lies inside the part of the needle that the meter shows. */
void drawMeterDial(juce::Graphics& g, const ArtworkStyle& style, const layout::Meter& meter, DialScale dial)
{
    // The dial is placed from the meter's own bounds and maximum angle, so moving or resizing a
    // meter in the layout moves its dial with it.
    drawDialUnder(g, style, toRectangle(meter.bounds), static_cast<float>(layout::meterPivotDrop),
                  meter.maxDegrees, 52.0f, std::move(dial));
}

} // namespace

// The lambda draws in layout units; renderScaled applies artworkScale, so every coordinate below
// is in content space, not pixels.
juce::Image renderEqBackground(const ArtworkStyle& style)
{
    namespace eq = tolvan::editorLayout;
    return renderScaled(eq::contentWidth, eq::contentHeight, artworkScale,
                        [&](juce::Graphics& g)
                        {
                            // The backdrop goes first so the panels and markings land on top of
                            // it.
                            style.drawBackdrop(g, {0.0f, 0.0f, eq::contentWidth, eq::contentHeight});
                            style.drawGroupPanel(g, column(7.0f, 111.0f), "High-Pass");
                            style.drawGroupPanel(g, column(130.0f, 235.0f), "Low Shelf");
                            style.drawGroupPanel(g, column(257.0f, 362.0f), "Low Mid");
                            style.drawGroupPanel(g, column(381.0f, 486.0f), "High Mid");
                            style.drawGroupPanel(g, column(507.0f, 612.0f), "High Shelf");
                            style.drawGroupPanel(g, column(624.0f, 720.0f), "Low-Pass");
                            style.drawGroupPanel(g, column(723.0f, 881.0f), "Output");

                            // The two response glyphs sit inside their panels: x 29 to 89 lies
                            // within the High-Pass column 7 to 111, and x 645 to 705 within the
                            // Low-Pass column 624 to 720.
                            style.drawResponseGlyph(g, {29.0f, 70.0f, 60.0f, 34.0f}, highPassCurve());
                            style.drawResponseGlyph(g, {645.0f, 70.0f, 60.0f, 34.0f}, lowPassCurve());

                            drawKnobScales(g, style, eq::knobs.data(), eq::knobs.data() + eq::knobs.size());
                            drawMeterDial(g, style, eq::outputMeter, levelDial());
                            style.drawProductName(g, {802.0f, 146.0f}, "Tolvan", "Equaliser");
                        });
}

// Same drawing order as the EQ background, but with two meter dials, each given its own scale.
juce::Image renderCompressorBackground(const ArtworkStyle& style)
{
    namespace comp = corvane::editorLayout;
    return renderScaled(
        comp::contentWidth, comp::contentHeight, artworkScale,
        [&](juce::Graphics& g)
        {
            style.drawBackdrop(g, {0.0f, 0.0f, comp::contentWidth, comp::contentHeight});
            style.drawGroupPanel(g, column(7.0f, 114.0f), "Input");
            style.drawGroupPanel(g, column(128.0f, 364.0f), "Compressor");
            style.drawGroupPanel(g, column(378.0f, 514.0f), "Level");
            style.drawGroupPanel(g, column(528.0f, 734.0f), "Gain Reduction");
            style.drawGroupPanel(g, column(748.0f, 881.0f), "Output");

            drawKnobScales(g, style, comp::knobs.data(), comp::knobs.data() + comp::knobs.size());
            drawMeterDial(g, style, comp::levelMeter, levelDial());
            drawMeterDial(g, style, comp::gainReductionMeter, gainReductionDial());

            // The captions are placed from the auto-release button and the metering switch bounds,
            // so they follow those controls if the layout moves them.
            drawCompressorSwitchCaptions(g, style, toRectangle(comp::autoReleaseButton.bounds),
                                         toRectangle(comp::meteringSwitch.bounds));

            style.drawProductName(g, {654.0f, 226.0f}, "Corvane", "Compressor");
        });
}

// Writes into the suite, eq and compressor subfolders of folder; error is only set when false is
// returned.
bool writeVst3Set(const ArtworkStyle& style, const juce::File& folder, juce::String& error)
{
    const auto suite = folder.getChildFile("suite");
    const auto eq = folder.getChildFile("eq");
    const auto compressor = folder.getChildFile("compressor");

    // Both writers set error to the failing path and return false, which the && chain below turns
    // into an early exit.
    const auto png = [&](const juce::Image& image, const juce::File& file)
    {
        if (writePng(image, file))
            return true;
        error = "cannot write " + file.getFullPathName();
        return false;
    };
    const auto svg = [&](const juce::String& text, const juce::File& file)
    {
        // The parent folder is created first; the SVG text is written without Unicode header bytes
        // and with \n line endings, so the file's bytes do not depend on the platform.
        if (file.getParentDirectory().createDirectory() && file.replaceWithText(text, false, false, "\n"))
            return true;
        error = "cannot write " + file.getFullPathName();
        return false;
    };
    // All three sizes share the frame count and angles, so frame n shows the same knob angle in
    // every strip.
    const auto knobStrip = [&](int width, int height)
    { return renderKnobStrip(style, width, height, knobFrames, firstKnobDegrees, knobStepDegrees); };

    // The order only decides which error is reported: every step after the first failure is
    // skipped.
    return png(knobStrip(102, 6283), suite.getChildFile("slider-sprites-large.png")) &&
           png(knobStrip(92, 5655), suite.getChildFile("slider-sprites-medium.png")) &&
           png(knobStrip(71, 4392), suite.getChildFile("slider-sprites-small.png")) &&
           svg(makeCogSvg(), suite.getChildFile("cog.svg")) &&
           svg(makeCrossSvg(), suite.getChildFile("cross.svg")) &&
           svg(makeCheckboxSvg(true), suite.getChildFile("checkbox-checked.svg")) &&
           svg(makeCheckboxSvg(false), suite.getChildFile("checkbox-unchecked.svg")) &&
           svg(makeLogoSvg(style), suite.getChildFile("quorindal-logo.svg")) &&
           png(renderEqBackground(style), eq.getChildFile("background2x.png")) &&
           png(renderCompressorBackground(style), compressor.getChildFile("background2x.png")) &&
           png(renderToggleStrip(style, ToggleKind::pushButton, 64, 128),
               compressor.getChildFile("toggle-button-sprites.png")) &&
           png(renderToggleStrip(style, ToggleKind::slideSwitch, 80, 124),
               compressor.getChildFile("toggle-switch-sprites.png"));
}
} // namespace ardix::artwork
