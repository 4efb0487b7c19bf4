#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace ardix::artwork
{
/** A label around a knob: its text at a position of the knob's travel (0 = start, 1 = end). */
struct ScaleLabel
{
    float proportion;
    juce::String text;
};

/** What is drawn around one knob on a background: ticks over its travel, end values and a name. */
struct KnobScale
{
    juce::Rectangle<float> knob; // the knob's rectangle, in the picture's logical pixels
    float startDegrees = -150.0f;
    float endDegrees = 150.0f;
    int ticks = 11;                 // evenly spread over the travel, ends included
    std::vector<float> majorTicks;  // proportions that get a longer, brighter tick
    std::vector<ScaleLabel> labels; // usually the two ends
    juce::String name;              // under the knob, e.g. "FREQ"
};

/** The dial behind a needle meter: an arc over the needle's swing with ticks, numbers and a red zone. */
struct DialScale
{
    juce::Point<float> pivot;
    float radius = 78.0f; // of the arc
    float maxDegrees = 30.0f;
    std::vector<ScaleLabel> labels; // proportion 0 = -maxDegrees, 1 = +maxDegrees
    float redZoneFrom = 1.0f;       // proportions from here ...
    float redZoneTo = 1.0f;         // ... to here are red
    juce::String caption;           // small text on the face, e.g. "dB"
};

/** The suite's drawing language, shared by every artwork set: fonts, colours, and the pieces a
    plug-in face is built from. All drawing is anti-aliased and in logical pixels; a set chooses the
    scale by transforming the Graphics context. */
class ArtworkStyle
{
public:
    /** Loads the two Plus Jakarta Sans faces from `fontFolder`; check isValid() afterwards. */
    explicit ArtworkStyle(const juce::File& fontFolder);

    bool isValid() const { return regular != nullptr && semiBold != nullptr; }

    juce::Font regularFont(float height) const;
    juce::Font semiBoldFont(float height) const;

    static juce::Colour colour(uint32_t argb) { return juce::Colour(argb); }

    /** The studio panel: the darkest greys with a faint vertical gradient. */
    void drawBackdrop(juce::Graphics& g, juce::Rectangle<float> area) const;
    /** A group of controls: a slightly lighter rounded panel with a title in spaced capitals. */
    void drawGroupPanel(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title) const;
    /** Text in spaced capitals, centred on `centre`. */
    void drawCaps(juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                  const juce::Font& font, juce::Colour colour, float tracking = 0.08f) const;
    /** Plain text centred on `centre`. */
    void drawCentred(juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                     const juce::Font& font, juce::Colour colour) const;
    void drawKnobScale(juce::Graphics& g, const KnobScale& scale) const;
    /** A product's name in spaced capitals with its kind ("Equaliser") in the accent below. */
    void drawProductName(juce::Graphics& g, juce::Point<float> centre, const juce::String& name,
                         const juce::String& kind) const;
    void drawDial(juce::Graphics& g, const DialScale& dial, juce::Rectangle<float> window) const;

    /** One knob as a film-strip frame sees it: body, shadow and pointer at `degrees` from twelve o'clock,
        filling `area` (transparent around it). */
    void drawKnob(juce::Graphics& g, juce::Rectangle<float> area, float degrees) const;
    /** A square push button with a lamp, lit in the accent when on. */
    void drawPushButton(juce::Graphics& g, juce::Rectangle<float> area, bool on) const;
    /** A horizontal slide switch: lever left when off, right (and lit) when on. */
    void drawSlideSwitch(juce::Graphics& g, juce::Rectangle<float> area, bool on) const;
    /** A meter's needle in a frame of `area`: a line from the pivot `pivotDrop` below the frame's bottom
        centre, as long as that distance plus the frame's height, at `degrees` from upright. */
    void drawNeedle(juce::Graphics& g, juce::Rectangle<float> area, float pivotDrop, float degrees,
                    juce::Colour colour, float thickness) const;
    /** A small picture of a filter's response, for a band's panel. */
    void drawResponseGlyph(juce::Graphics& g, juce::Rectangle<float> area, const juce::Path& curve) const;

    /** Label text: used for values and knob names. */
    static constexpr float labelHeight = 10.5f;
    static constexpr float titleHeight = 11.0f;

    static juce::Point<float> pointOnCircle(juce::Point<float> centre, float radius, float degrees);

private:
    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr semiBold;
};

/** A width x height picture drawn in its own units at `scale` (opaque, starting black). */
juce::Image renderScaled(int width, int height, int scale, const std::function<void(juce::Graphics&)>& draw);

/** Writes `image` as PNG; false when the file cannot be written. */
bool writePng(const juce::Image& image, const juce::File& file);
} // namespace ardix::artwork
