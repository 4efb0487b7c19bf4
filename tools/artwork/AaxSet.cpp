/*
 * Paints the AAX editors' bitmap artwork and writes it as PNG files. Animated controls are film
 * strips: renderStrip cuts an image into rows and hands each clipped cell and its frame index to a
 * painter. The painter turns the index into a knob angle, a needle angle or an on/off state. The
 * backgrounds are drawn in layout coordinates through renderScaled, and the knob scales and dials
 * are placed from the same layout tables the strips use. writeAaxSet renders each strip and
 * background at scale 1 and 2 and stops at the first file it cannot write.
 */
#include "AaxSet.h"

#include "CompressorParameters.h"
#include "CorvaneCompressorEditorLayout.h"
#include "EqParameters.h"
#include "Palette.h"
#include "ProductScales.h"
#include "TolvanEQEditorLayout.h"

#include <functional>

namespace ardix::artwork
{
namespace palette = ardixPluginSuite::palette;

namespace
{
// Top and bottom edges shared by every group panel on both backgrounds.
constexpr float panelTop = 10.0f;
constexpr float panelBottom = 305.0f;
constexpr float dialHalfWidth = 46.0f;
constexpr uint32_t needleColour = 0xFF000000;
constexpr uint32_t thresholdMarkerColour = 0xFFBF0B09;

// A full-height panel column between two x positions: column(22, 128) is the rectangle at (22, 10)
// of size 106 x 295.
juce::Rectangle<float> column(float left, float right)
{
    return {left, panelTop, right - left, panelBottom - panelTop};
}

// Maps a knob frame index to a pointer angle: the layout's first angle plus one step per frame.
// Both the knob strips and the scales use it, so they agree on where each frame points.
float frameDegrees(int frameIndex)
{
    return bitmaplayout::kKnobFirstDegrees + bitmaplayout::kKnobStepDegrees * static_cast<float>(frameIndex);
}

// The knob's cell on the background at scale 1: the strip's width and one frame's height, with the
// strip height divided by the frame count in whole rows.
juce::Rectangle<float> placeOf(const bitmaplayout::Knob& knob)
{
    const auto frameHeight = knob.strip->height / knob.strip->frames;
    return juce::Rectangle<int>(knob.x, knob.y, knob.strip->width, frameHeight).toFloat();
}

/** The knob's scale over the arc its frames sweep. */
void drawScale(juce::Graphics& g, const ArtworkStyle& style, const bitmaplayout::Knob& knob, ScaleText text)
{
    // With a frame range set (firstFrame not negative), the scale spans only the frames strictly
    // inside it: frames 2 to 60 give a scale from frame 3 to frame 59. Otherwise it spans the
    // whole strip, from frame 0 to frames - 1.
    const int first = knob.firstFrame >= 0 ? knob.firstFrame + 1 : 0;
    const int last = knob.firstFrame >= 0 ? knob.lastFrame - 1 : knob.strip->frames - 1;
    style.drawKnobScale(g, placeScale(text, placeOf(knob), frameDegrees(first), frameDegrees(last)));
}

/** The dial behind a needle strip placed at (x, y). */
void drawDialBehind(juce::Graphics& g, const ArtworkStyle& style, const bitmaplayout::Strip& needle, int x,
                    int y, DialScale dial)
{
    // One needle frame's cell at scale 1, the same rectangle renderNeedles draws each frame into.
    const juce::Rectangle<float> frame(static_cast<float>(x), static_cast<float>(y),
                                       static_cast<float>(needle.width),
                                       static_cast<float>(needle.height / needle.frames));
    // The pivot drop and maximum angle are the ones renderNeedles draws the needle with, so the
    // dial's centre and sweep match the needle's.
    drawDialUnder(g, style, frame, static_cast<float>(bitmaplayout::kNeedlePivotDrop),
                  bitmaplayout::kNeedleMaxDegrees, dialHalfWidth, std::move(dial));
}

/** The emblem at the first panel's top left: a lit plate with the product's initial, whose strip at the
    bottom is left plain for the version the editor writes there in black. */
void drawEmblem(juce::Graphics& g, const ArtworkStyle& style, const bitmaplayout::Rect& area, int textHeight,
                const juce::String& initial)
{
    // The plate gets a dark rim 2 px wider than itself, then a light vertical gradient.
    const juce::Rectangle<float> plate(static_cast<float>(area.left), static_cast<float>(area.top),
                                       static_cast<float>(area.right - area.left),
                                       static_cast<float>(area.bottom - area.top));
    g.setColour(ArtworkStyle::colour(palette::grey6));
    g.fillRoundedRectangle(plate.expanded(2.0f), 6.0f);
    g.setGradientFill(juce::ColourGradient(ArtworkStyle::colour(palette::grey87), plate.getTopLeft(),
                                           ArtworkStyle::colour(palette::grey69), plate.getBottomLeft(),
                                           false));
    g.fillRoundedRectangle(plate, 4.0f);
    // The face is the plate above the version strip and a further 4 px. The disc's radius is half
    // the face's smaller side less 5, and the initial is sized at 1.1 times that radius.
    const auto face = plate.withTrimmedBottom(static_cast<float>(textHeight) + 4.0f);
    const auto radius = std::min(face.getWidth(), face.getHeight()) * 0.5f - 5.0f;
    g.setColour(ArtworkStyle::colour(palette::accent));
    g.fillEllipse(juce::Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre(face.getCentre()));
    style.drawCentred(g, initial, face.getCentre(), style.semiBoldFont(radius * 1.1f),
                      ArtworkStyle::colour(palette::grey87));
    g.setColour(ArtworkStyle::colour(palette::grey6).withAlpha(0.35f));
    // A faint rule 2 px above the version strip separates it from the face.
    const auto rule = plate.getBottom() - static_cast<float>(textHeight) - 2.0f;
    g.drawLine(plate.getX() + 6.0f, rule, plate.getRight() - 6.0f, rule, 0.75f);
}

/** A strip of `frames` frames in one column, cut as the editor cuts it: frame k (from 0) starts at row
    round(k * height / frames) and is height / frames rows high. */
juce::Image renderStrip(int width, int height, int frames,
                        const std::function<void(juce::Graphics&, juce::Rectangle<float>, int)>& drawFrame)
{
    // The ARGB image starts fully transparent, so everything around the drawn controls stays
    // see-through.
    juce::Image strip(juce::Image::ARGB, width, height, true);
    juce::Graphics g(strip);
    // Rows per frame are rounded down. With height 100 and 3 frames, each frame gets 33 rows
    // starting at rows 0, 33 and 67 (100 * 2 / 3 = 66.7, rounded), so a row can be left between
    // frames.
    const int rows = height / frames;
    for (int k = 0; k < frames; ++k)
    {
        const auto first = static_cast<int>(static_cast<double>(height) * k / frames + 0.5);
        // Each frame is clipped to its own rows and the clip is restored afterwards, so a drawing
        // that spills over its cell cannot mark neighbouring frames.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(0, first, width, rows);
        drawFrame(g, juce::Rectangle<int>(0, first, width, rows).toFloat(), k);
    }
    return strip;
}

// Scale 2 takes the layout's own 2x dimensions; any other scale takes the 1x ones. The frame count
// is the same at both.
int widthAt(const bitmaplayout::Strip& strip, int scale)
{
    return scale == 2 ? strip.width2x : strip.width;
}

int heightAt(const bitmaplayout::Strip& strip, int scale)
{
    return scale == 2 ? strip.height2x : strip.height;
}

juce::Image renderKnobs(const ArtworkStyle& style, const bitmaplayout::Strip& strip, int scale)
{
    // Painted straight in pixels at the strip's size; drawKnob sizes everything from the cell, so
    // each scale gets a knob drawn at its final resolution.
    return renderStrip(widthAt(strip, scale), heightAt(strip, scale), strip.frames,
                       [&](juce::Graphics& g, juce::Rectangle<float> cell, int k)
                       { style.drawKnob(g, cell, frameDegrees(k)); });
}

/** Needle frame k points at the dial's proportion k / (frames - 1). */
juce::Image renderNeedles(const ArtworkStyle& style, const bitmaplayout::Strip& strip, int scale,
                          uint32_t colour)
{
    // These cells are in pixels of the scaled strip, with no transform, so the pivot drop and line
    // thickness are multiplied by the scale by hand.
    const auto s = static_cast<float>(scale);
    return renderStrip(widthAt(strip, scale), heightAt(strip, scale), strip.frames,
                       [&](juce::Graphics& g, juce::Rectangle<float> cell, int k)
                       {
                           const auto proportion =
                               static_cast<float>(k) / static_cast<float>(strip.frames - 1);
                           // Frame 0 points at -max, the last frame at +max and the middle
                           // straight up: with 5 frames, frame 2 gives proportion 0.5 and 0
                           // degrees.
                           const auto degrees = bitmaplayout::kNeedleMaxDegrees * (2.0f * proportion - 1.0f);
                           style.drawNeedle(g, cell, bitmaplayout::kNeedlePivotDrop * s, degrees,
                                            ArtworkStyle::colour(colour), s);
                       });
}

juce::Image renderToggle(const ArtworkStyle& style, const bitmaplayout::Strip& strip, int scale, bool slide)
{
    return renderStrip(widthAt(strip, scale), heightAt(strip, scale), strip.frames,
                       [&](juce::Graphics& g, juce::Rectangle<float> cell, int k)
                       {
                           // Frame 1 is the on state; every other frame is drawn off.
                           if (slide)
                               style.drawSlideSwitch(g, cell, k == 1);
                           else
                               style.drawPushButton(g, cell, k == 1);
                       });
}

// The VST3 parameter ids in the AAX builds' index order, so that a knob's scale reads as in VST3.
namespace eqIds = tolvan::ParameterIds;
namespace compIds = corvane::ParameterIds;
// Indexed by a knob's paramIdx. Position 0 is the high-pass and 11 the low-pass frequency;
// renderAaxEqBackground gives those two knobs its own scales instead.
const char* const eqParameterIds[] = {
    eqIds::hiPassFreq,  eqIds::lowShelfFreq, eqIds::lowShelfGain, eqIds::lowMidFreq, eqIds::lowMidGain,
    eqIds::lowMidQ,     eqIds::hiMidFreq,    eqIds::hiMidGain,    eqIds::hiMidQ,     eqIds::hiShelfFreq,
    eqIds::hiShelfGain, eqIds::lowPassFreq,  eqIds::gain};
// Indexed by the compressor knobs' paramIdx, in the same way as the EQ table.
const char* const compressorParameterIds[] = {compIds::inputGain,  compIds::threshold,  compIds::ratio,
                                              compIds::attack,     compIds::release,    compIds::autoRelease,
                                              compIds::makeUpGain, compIds::ioMetering, compIds::blend};
} // namespace

juce::Image renderAaxEqBackground(const ArtworkStyle& style, int scale)
{
    namespace eq = TolvanEQEditorLayout;
    // Drawn in layout units at the layout's size; renderScaled multiplies them by the scale.
    return renderScaled(
        eq::kWidth, eq::kHeight, scale,
        [&](juce::Graphics& g)
        {
            style.drawBackdrop(g, {0.0f, 0.0f, eq::kWidth, eq::kHeight});
            style.drawGroupPanel(g, column(22.0f, 128.0f), "High-Pass");
            style.drawGroupPanel(g, column(138.0f, 260.0f), "Low Shelf");
            style.drawGroupPanel(g, column(266.0f, 386.0f), "Low Mid");
            style.drawGroupPanel(g, column(390.0f, 510.0f), "High Mid");
            style.drawGroupPanel(g, column(515.0f, 637.0f), "High Shelf");
            style.drawGroupPanel(g, column(643.0f, 737.0f), "Low-Pass");
            style.drawGroupPanel(g, column(743.0f, 898.0f), "Output");
            // A small low-pass response curve in the Low-Pass panel, scaled into that rectangle.
            style.drawResponseGlyph(g, {661.0f, 70.0f, 60.0f, 34.0f}, lowPassCurve());

            // The frequency scales name the mapping points; the filters are off at the ends.
            const ScaleText highPass{11,
                                     {0.168478f, 0.543478f},
                                     {{0.0f, "OFF"}, {0.168478f, "36"}, {0.543478f, "105"}, {1.0f, "330"}},
                                     "Freq"};
            const ScaleText lowPass{11,
                                    {0.429348f, 0.809783f},
                                    {{0.0f, "3.9k"}, {0.429348f, "8.2k"}, {0.809783f, "16k"}, {1.0f, "OFF"}},
                                    "Freq"};
            // Every knob in the layout gets its parameter's scale around its cell. Indices 0 and
            // 11 are the high-pass and low-pass entries of eqParameterIds.
            for (const auto& knob : eq::kKnobs)
            {
                if (knob.paramIdx == 0)
                    drawScale(g, style, knob, highPass);
                else if (knob.paramIdx == 11)
                    drawScale(g, style, knob, lowPass);
                else
                    drawScale(g, style, knob, scaleFor(eqParameterIds[knob.paramIdx]));
            }
            // The dial sits behind the VU needle strip at the layout's meter position.
            drawDialBehind(g, style, eq::kVu, eq::kMeterX, eq::kMeterY, levelDial());
            // The emblem fills the layout's version rectangle, leaving the version strip at its
            // bottom plain.
            drawEmblem(g, style, eq::kVersion, eq::kVersionTextHeight, "T");
            style.drawProductName(g, {820.0f, 160.0f}, "Tolvan", "Equaliser");
        });
}

juce::Image renderAaxCompressorBackground(const ArtworkStyle& style, int scale)
{
    namespace comp = CorvaneCompressorEditorLayout;
    return renderScaled(
        comp::kWidth, comp::kHeight, scale,
        [&](juce::Graphics& g)
        {
            style.drawBackdrop(g, {0.0f, 0.0f, comp::kWidth, comp::kHeight});
            style.drawGroupPanel(g, column(22.0f, 130.0f), "Input");
            style.drawGroupPanel(g, column(140.0f, 384.0f), "Compressor");
            style.drawGroupPanel(g, column(392.0f, 530.0f), "Level");
            style.drawGroupPanel(g, column(538.0f, 764.0f), "Gain Reduction");
            style.drawGroupPanel(g, column(770.0f, 890.0f), "Output");

            for (const auto& knob : comp::kKnobs)
                drawScale(g, style, knob, scaleFor(compressorParameterIds[knob.paramIdx]));
            // The level and gain reduction meters share one needle strip at two positions; only
            // the dial drawn behind each differs.
            drawDialBehind(g, style, comp::kNeedle, comp::kLevelX, comp::kLevelY, levelDial());
            drawDialBehind(g, style, comp::kNeedle, comp::kGainReductionX, comp::kGainReductionY,
                           gainReductionDial());

            // Captions for the auto release and IO metering switches, placed from the switches'
            // own cells.
            drawCompressorSwitchCaptions(g, style, placeOf(comp::kAutoRelease), placeOf(comp::kIoMetering));

            drawEmblem(g, style, comp::kVersion, comp::kVersionTextHeight, "C");
            style.drawProductName(g, {651.0f, 250.0f}, "Corvane", "Compressor");
        });
}

bool writeAaxSet(const ArtworkStyle& style, const juce::File& folder, juce::String& error)
{
    namespace eq = TolvanEQEditorLayout;
    namespace comp = CorvaneCompressorEditorLayout;
    const auto suite = folder.getChildFile("suite");
    const auto eqFolder = folder.getChildFile("eq");
    const auto compFolder = folder.getChildFile("compressor");

    // Sets error to the failing file's path. Because the chain below stops at the first failure,
    // the message names that file only.
    const auto png = [&](const juce::Image& image, const juce::File& file)
    {
        if (writePng(image, file))
            return true;
        error = "cannot write " + file.getFullPathName();
        return false;
    };
    // Both scales of one strip, under the names its layout gives.
    const auto both = [&](const juce::File& dir, const bitmaplayout::Strip& strip,
                          const std::function<juce::Image(int)>& render) {
        // Scale 1 goes to strip.name and scale 2 to strip.name2x; the second is not rendered when
        // the first write fails.
        return png(render(1), dir.getChildFile(strip.name)) && png(render(2), dir.getChildFile(strip.name2x));
    };

    // The && chain stops at the first failed write, and files written before it stay in place. The
    // knob and VU strips are taken from the EQ layout and written once into suite for both
    // products.
    return both(suite, eq::kLargeKnob, [&](int s) { return renderKnobs(style, eq::kLargeKnob, s); }) &&
           both(suite, eq::kMediumKnob, [&](int s) { return renderKnobs(style, eq::kMediumKnob, s); }) &&
           both(suite, eq::kSmallKnob, [&](int s) { return renderKnobs(style, eq::kSmallKnob, s); }) &&
           both(suite, eq::kVu, [&](int s) { return renderNeedles(style, eq::kVu, s, needleColour); }) &&
           both(eqFolder, eq::kBackground, [&](int s) { return renderAaxEqBackground(style, s); }) &&
           both(compFolder, comp::kBackground,
                [&](int s) { return renderAaxCompressorBackground(style, s); }) &&
           both(compFolder, comp::kMarker,
                [&](int s) { return renderNeedles(style, comp::kMarker, s, thresholdMarkerColour); }) &&
           both(compFolder, comp::kPushButton,
                [&](int s) { return renderToggle(style, comp::kPushButton, s, false); }) &&
           both(compFolder, comp::kSwitch,
                [&](int s) { return renderToggle(style, comp::kSwitch, s, true); });
}
} // namespace ardix::artwork
