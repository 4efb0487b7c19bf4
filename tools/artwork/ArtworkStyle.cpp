/*
 * Drawing primitives for the plug-in artwork, and the helpers that turn a drawing into a scaled
 * image and a PNG file. All text is drawn as glyph outlines, measured by ink width and by the
 * height of a capital H, so labels centre on their capitals rather than on font metrics. The
 * painters share one angle convention through pointOnCircle: degrees clockwise from straight up.
 * This lets knob frames, knob scales, dial ticks and needles agree on direction. Colours come from
 * the palette through colour(), and the regular and semi-bold typefaces are loaded once from font
 * files in the constructor.
 */
#include "ArtworkStyle.h"

#include "Palette.h"

#include <algorithm>
#include <cmath>

namespace ardix::artwork
{
namespace palette = ardixPluginSuite::palette;

namespace
{
// Null when the file cannot be read or is empty; otherwise a typeface made from the file's bytes.
juce::Typeface::Ptr loadTypeface(const juce::File& file)
{
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data) || data.isEmpty())
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
}

/** The outline of `text` laid out in one line, with `tracking` (a fraction of the height) between letters. */
juce::Path textPath(const juce::String& text, const juce::Font& font, float tracking)
{
    juce::GlyphArrangement glyphs;
    // Laid out with its baseline at y = 0 from x = 0, so the path's bounds are relative to the
    // baseline.
    glyphs.addLineOfText(font.withExtraKerningFactor(tracking), text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath(path);
    return path;
}

// The ink height of a capital H. It stands in for the text height in centring and measuring, so
// every string of a font gets the same height.
float capHeight(const juce::Font& font)
{
    return textPath("H", font, 0.0f).getBounds().getHeight();
}

/** Draws `text` with its horizontal centre and its capital height centred on `centre`. */
void fillTextCentred(juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                     const juce::Font& font, juce::Colour colour, float tracking)
{
    auto path = textPath(text, font, tracking);
    const auto bounds = path.getBounds();
    // Centred on the capitals, not on the ink, so that "-16" and "+16" share a baseline.
    const auto baseline = centre.y + capHeight(font) * 0.5f;
    // Moves the ink's horizontal centre to centre.x and puts the baseline half a capital below
    // centre.y. With a cap height of 8 and centre y 100, the baseline is at 104 and the capitals
    // span 96 to 104.
    path.applyTransform(juce::AffineTransform::translation(centre.x - bounds.getCentreX(), baseline));
    g.setColour(colour);
    g.fillPath(path);
}

// The width is the ink's width with tracking. The height is the cap height whatever the text, so
// descenders or signs never shift a label's placement.
juce::Point<float> textExtent(const juce::String& text, const juce::Font& font, float tracking = 0.0f)
{
    const auto bounds = textPath(text, font, tracking).getBounds();
    return {bounds.getWidth(), capHeight(font)};
}
} // namespace

ArtworkStyle::ArtworkStyle(const juce::File& fontFolder)
    : regular(loadTypeface(fontFolder.getChildFile("PlusJakartaSans_400Regular.ttf"))),
      semiBold(loadTypeface(fontFolder.getChildFile("PlusJakartaSans_600SemiBold.ttf")))
{
}

juce::Font ArtworkStyle::regularFont(float height) const
{
    return juce::Font(regular).withHeight(height);
}

juce::Font ArtworkStyle::semiBoldFont(float height) const
{
    return juce::Font(semiBold).withHeight(height);
}

// Degrees run clockwise from straight up because screen y grows downwards. At radius 10 around (0,
// 0), 0 degrees gives (0, -10) and 90 degrees gives (10, 0).
juce::Point<float> ArtworkStyle::pointOnCircle(juce::Point<float> centre, float radius, float degrees)
{
    const auto radians = juce::degreesToRadians(degrees);
    return {centre.x + radius * std::sin(radians), centre.y - radius * std::cos(radians)};
}

void ArtworkStyle::drawBackdrop(juce::Graphics& g, juce::Rectangle<float> area) const
{
    // A vertical gradient from grey13 at the top to a colour 55% of the way to grey6 at the
    // bottom.
    g.setGradientFill(
        juce::ColourGradient(colour(palette::grey13), area.getTopLeft(),
                             colour(palette::grey13).interpolatedWith(colour(palette::grey6), 0.55f),
                             area.getBottomLeft(), false));
    g.fillRect(area);
}

void ArtworkStyle::drawGroupPanel(juce::Graphics& g, juce::Rectangle<float> area,
                                  const juce::String& title) const
{
    constexpr float corner = 6.0f;
    const auto panelTop = colour(palette::grey19).interpolatedWith(colour(palette::grey13), 0.25f);
    const auto panelBottom = colour(palette::grey19).interpolatedWith(colour(palette::grey13), 0.6f);

    // A soft shadow under the panel so it sits on the backdrop.
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    // The shadow is the panel shifted 1.5 down and grown by 0.5, with the corner grown by the same
    // amount so the rounding stays parallel.
    g.fillRoundedRectangle(area.translated(0.0f, 1.5f).expanded(0.5f), corner + 0.5f);

    g.setGradientFill(
        juce::ColourGradient(panelTop, area.getTopLeft(), panelBottom, area.getBottomLeft(), false));
    g.fillRoundedRectangle(area, corner);
    g.setColour(colour(palette::grey25));
    // Inset by 0.25 so the 0.75-wide outline stays almost wholly inside the panel's fill.
    g.drawRoundedRectangle(area.reduced(0.25f), corner, 0.75f);

    // An untitled panel gets neither title text nor the accent bar.
    if (title.isEmpty())
        return;
    const juce::Point<float> titleCentre{area.getCentreX(), area.getY() + 12.5f};
    drawCaps(g, title, titleCentre, semiBoldFont(titleHeight), colour(palette::grey87), 0.12f);
    g.setColour(colour(palette::accent));
    // A 14 x 1.5 accent bar centred 9 below the title's centre.
    g.fillRoundedRectangle(
        juce::Rectangle<float>(14.0f, 1.5f).withCentre({titleCentre.x, titleCentre.y + 9.0f}), 0.75f);
}

void ArtworkStyle::drawCaps(juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                            const juce::Font& font, juce::Colour textColour, float tracking) const
{
    fillTextCentred(g, text.toUpperCase(), centre, font, textColour, tracking);
}

void ArtworkStyle::drawCentred(juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                               const juce::Font& font, juce::Colour textColour) const
{
    fillTextCentred(g, text, centre, font, textColour, 0.0f);
}

void ArtworkStyle::drawKnobScale(juce::Graphics& g, const KnobScale& scale) const
{
    const auto centre = scale.knob.getCentre();
    const auto radius = scale.knob.getWidth() * 0.5f;
    // Tick rings are measured from the knob cell's half width: minor ticks run from 2.5 to 6 px
    // outside it, major ones out to 8.
    const auto inner = radius + 2.5f;
    const auto outer = radius + 6.0f;
    const auto majorOuter = radius + 8.0f;
    // Maps a proportion 0..1 along the scale linearly onto the angles from startDegrees to
    // endDegrees.
    const auto angleAt = [&](float proportion)
    { return scale.startDegrees + (scale.endDegrees - scale.startDegrees) * proportion; };

    const auto drawTick = [&](float proportion, bool major)
    {
        const auto angle = angleAt(proportion);
        g.setColour(colour(major ? palette::grey82 : palette::grey44));
        g.drawLine(juce::Line<float>(pointOnCircle(centre, inner, angle),
                                     pointOnCircle(centre, major ? majorOuter : outer, angle)),
                   major ? 1.1f : 0.9f);
    };

    for (int i = 0; i < scale.ticks; ++i)
    {
        // Even ticks sit at i / (ticks - 1), with the first and last drawn as major; a scale with
        // a single tick puts it at proportion 0.
        const auto proportion =
            scale.ticks > 1 ? static_cast<float>(i) / static_cast<float>(scale.ticks - 1) : 0.0f;
        // A breakpoint next to an even tick replaces it rather than crowding it.
        const auto nearMajor = std::any_of(scale.majorTicks.begin(), scale.majorTicks.end(),
                                           [&](float major) { return std::abs(major - proportion) < 0.03f; });
        if (!nearMajor)
            drawTick(proportion, i == 0 || i == scale.ticks - 1);
    }
    for (auto proportion : scale.majorTicks)
        drawTick(proportion, true);

    const auto nameFont = semiBoldFont(labelHeight);
    const juce::Point<float> nameCentre{centre.x, centre.y + radius + 15.0f};
    // The name is measured in capitals with the same tracking it is drawn with, for the overlap
    // test in the label loop.
    const auto nameExtent = textExtent(scale.name.toUpperCase(), nameFont, 0.1f);

    const auto labelFont = regularFont(labelHeight);
    for (const auto& label : scale.labels)
    {
        // Place the label just clear of the tick's end, pushed out along the tick's direction by half its
        // size, so that it never touches the ticks whatever the angle.
        const auto angle = angleAt(label.proportion);
        const auto tip = pointOnCircle(centre, majorOuter + 2.0f, angle);
        const auto direction = pointOnCircle({}, 1.0f, angle);
        const auto extent = textExtent(label.text, labelFont);
        // At 90 degrees the direction is (1, 0), so the label's left edge lands 0.5 px right of
        // the tip. At 0 degrees it is (0, -1), and the label rises by half its cap height plus
        // 0.5.
        juce::Point<float> labelCentre{tip.x + direction.x * (extent.x * 0.5f + 0.5f),
                                       tip.y + direction.y * (extent.y * 0.5f + 0.5f)};
        // A label level with the name moves sideways until the two are apart.
        const auto overlapsNameRow =
            std::abs(labelCentre.y - nameCentre.y) < (extent.y + nameExtent.y) * 0.5f + 1.5f;
        const auto clearance = (extent.x + nameExtent.x) * 0.5f + 3.0f;
        if (scale.name.isNotEmpty() && overlapsNameRow && std::abs(labelCentre.x - centre.x) < clearance)
            labelCentre.x = centre.x + (labelCentre.x < centre.x ? -clearance : clearance);
        drawCentred(g, label.text, labelCentre, labelFont, colour(palette::grey69));
    }

    // The name is drawn last, centred 15 px below the knob cell's half width.
    if (scale.name.isNotEmpty())
        drawCaps(g, scale.name, nameCentre, nameFont, colour(palette::grey82), 0.1f);
}

void ArtworkStyle::drawDial(juce::Graphics& g, const DialScale& dial, juce::Rectangle<float> window) const
{
    constexpr float corner = 4.0f;

    // The bezel and the lit face, a warm light grey so that the black needle reads at a glance.
    g.setColour(colour(palette::grey6));
    // The bezel is 2 px wider than the window, with its corner grown to match.
    g.fillRoundedRectangle(window.expanded(2.0f), corner + 2.0f);
    g.setGradientFill(
        juce::ColourGradient(colour(palette::grey87), window.getTopLeft(),
                             colour(palette::grey69).interpolatedWith(colour(palette::grey82), 0.5f),
                             window.getBottomLeft(), false));
    g.fillRoundedRectangle(window, corner);

    // The clip lasts to the end of the function, so the arc, ticks, labels, caption and reflection
    // stay inside the window; the bezel drawn before it reaches beyond.
    juce::Graphics::ScopedSaveState clip(g);
    g.reduceClipRegion(window.toNearestIntEdges());

    // Maps a proportion across the dial to an angle symmetric about straight up: 0 gives
    // -maxDegrees, 0.5 gives 0 and 1 gives +maxDegrees.
    const auto angleAt = [&](float proportion) { return dial.maxDegrees * (2.0f * proportion - 1.0f); };
    const auto ink = colour(palette::grey13);

    // The red zone as a band just outside the arc.
    if (dial.redZoneTo > dial.redZoneFrom)
    {
        juce::Path band;
        // The band lies 2 px outside the arc, stroked 3 wide, from the zone's start angle to its
        // end angle.
        band.addCentredArc(dial.pivot.x, dial.pivot.y, dial.radius + 2.0f, dial.radius + 2.0f, 0.0f,
                           juce::degreesToRadians(angleAt(dial.redZoneFrom)),
                           juce::degreesToRadians(angleAt(dial.redZoneTo)), true);
        g.setColour(colour(palette::accent));
        g.strokePath(band, juce::PathStrokeType(3.0f));
    }

    juce::Path arc;
    arc.addCentredArc(dial.pivot.x, dial.pivot.y, dial.radius, dial.radius, 0.0f,
                      juce::degreesToRadians(-dial.maxDegrees), juce::degreesToRadians(dial.maxDegrees),
                      true);
    g.setColour(ink);
    g.strokePath(arc, juce::PathStrokeType(0.8f));

    // Minor ticks every tenth of the swing, major ones at the labels.
    for (int i = 0; i <= 20; ++i)
    {
        // 21 ticks at twentieths of the swing, from i = 0 to 20; even i, the tenths, are 3 px long
        // and odd ones 1.8 px.
        const auto angle = angleAt(static_cast<float>(i) / 20.0f);
        const auto length = (i % 2 == 0) ? 3.0f : 1.8f;
        g.drawLine(juce::Line<float>(pointOnCircle(dial.pivot, dial.radius, angle),
                                     pointOnCircle(dial.pivot, dial.radius + length, angle)),
                   0.7f);
    }
    const auto labelFont = regularFont(labelHeight);
    for (const auto& label : dial.labels)
    {
        const auto angle = angleAt(label.proportion);
        g.setColour(ink);
        // Each labelled value gets a heavier tick across the arc, from 1.5 inside it to 5 outside.
        g.drawLine(juce::Line<float>(pointOnCircle(dial.pivot, dial.radius - 1.5f, angle),
                                     pointOnCircle(dial.pivot, dial.radius + 5.0f, angle)),
                   1.0f);
        // The zone's ends count as inside; an empty or reversed zone turns no label red.
        const auto inRedZone = label.proportion >= dial.redZoneFrom && label.proportion <= dial.redZoneTo &&
                               dial.redZoneTo > dial.redZoneFrom;
        // The label text is centred 10.5 px outside the arc, along its tick's direction.
        drawCentred(g, label.text, pointOnCircle(dial.pivot, dial.radius + 10.5f, angle), labelFont,
                    inRedZone ? colour(palette::accent) : ink);
    }
    if (dial.caption.isNotEmpty())
        drawCentred(g, dial.caption, {dial.pivot.x, window.getBottom() - 7.0f}, semiBoldFont(labelHeight),
                    colour(palette::grey38));

    // A faint glass reflection over the upper half.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.18f), window.getTopLeft(),
                                           juce::Colours::white.withAlpha(0.0f),
                                           {window.getX(), window.getCentreY()}, false));
    // The reflection fills the upper half, fading from 18% white at the top to clear at the
    // window's centre line.
    g.fillRoundedRectangle(window.withHeight(window.getHeight() * 0.5f), corner);
}

void ArtworkStyle::drawKnob(juce::Graphics& g, juce::Rectangle<float> area, float degrees) const
{
    // Everything scales with the cell's smaller side: at size 50 the skirt's radius is 22 and the
    // cap's 18.
    const auto size = std::min(area.getWidth(), area.getHeight());
    const auto centre = area.getCentre();
    const auto skirtRadius = size * 0.44f;
    const auto bodyRadius = size * 0.36f;
    const auto circle = [&](float radius)
    { return juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(centre); };

    // Drop shadow: a few stacked translucent discs, offset downwards.
    for (int i = 0; i < 4; ++i)
    {
        // Four discs of 16% black each, growing by 1.2% of the size per step and shifted 2.5%
        // down. Where they overlap, the shadow darkens towards the knob.
        const auto spread = size * (0.012f * static_cast<float>(i + 1));
        g.setColour(juce::Colours::black.withAlpha(0.16f));
        g.fillEllipse(circle(skirtRadius + spread).translated(0.0f, size * 0.025f));
    }

    // The skirt, with grip ridges that turn with the knob.
    g.setGradientFill(juce::ColourGradient(colour(palette::grey25), centre.translated(0.0f, -skirtRadius),
                                           colour(palette::grey6), centre.translated(0.0f, skirtRadius),
                                           false));
    g.fillEllipse(circle(skirtRadius));
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    for (int i = 0; i < 36; ++i)
    {
        // 36 ridges 10 degrees apart, offset by the knob's angle so they turn with the pointer
        // from frame to frame.
        const auto angle = degrees + static_cast<float>(i) * 10.0f;
        g.drawLine(juce::Line<float>(pointOnCircle(centre, bodyRadius + size * 0.015f, angle),
                                     pointOnCircle(centre, skirtRadius - size * 0.01f, angle)),
                   size * 0.012f);
    }
    g.setColour(juce::Colours::white.withAlpha(0.10f));
    g.drawEllipse(circle(skirtRadius - size * 0.005f), size * 0.01f);

    // The cap: lit from above.
    g.setGradientFill(juce::ColourGradient(
        colour(palette::grey31).brighter(0.15f), centre.translated(0.0f, -bodyRadius),
        colour(palette::grey19).darker(0.3f), centre.translated(0.0f, bodyRadius), false));
    g.fillEllipse(circle(bodyRadius));
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.35f),
                                           centre.translated(0.0f, -bodyRadius),
                                           juce::Colours::white.withAlpha(0.0f), centre, false));
    g.drawEllipse(circle(bodyRadius - size * 0.006f), size * 0.012f);

    // The pointer: bright, from near the centre to beyond the cap's rim, so it reads at every size.
    const auto pointerWidth = std::max(1.5f, size * 0.05f);
    const juce::Line<float> pointer(pointOnCircle(centre, bodyRadius * 0.22f, degrees),
                                    pointOnCircle(centre, skirtRadius - size * 0.02f, degrees));
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawLine(pointer.withShortenedStart(0.0f), pointerWidth + size * 0.02f);
    g.setColour(colour(palette::grey98));
    juce::Path pointerPath;
    // The pointer is the segment made into a grey98 band pointerWidth wide.
    pointerPath.addLineSegment(pointer, pointerWidth);
    g.strokePath(pointerPath, juce::PathStrokeType(pointerWidth * 0.01f, juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
    g.fillPath(pointerPath);
}

void ArtworkStyle::drawProductName(juce::Graphics& g, juce::Point<float> centre, const juce::String& name,
                                   const juce::String& kind) const
{
    // The product name is 15 high; the kind sits 15 lower in accent colour at label height.
    drawCaps(g, name, centre, semiBoldFont(15.0f), colour(palette::grey82), 0.2f);
    drawCaps(g, kind, centre.translated(0.0f, 15.0f), semiBoldFont(labelHeight), colour(palette::accent),
             0.25f);
}

void ArtworkStyle::drawNeedle(juce::Graphics& g, juce::Rectangle<float> area, float pivotDrop, float degrees,
                              juce::Colour needleColour, float thickness) const
{
    // The pivot lies pivotDrop below the cell's bottom centre, and the length reaches the cell's
    // top edge at 0 degrees. A 40-high cell with a drop of 10 gives a pivot 10 below the cell and
    // a length of 50.
    const auto length = area.getHeight() + pivotDrop;
    const juce::Point<float> pivot(area.getCentreX(), area.getBottom() + pivotDrop);
    juce::Graphics::ScopedSaveState clip(g);
    // Only the part inside the cell is drawn; the stretch from the pivot up to the cell's bottom
    // edge is cut away.
    g.reduceClipRegion(area.toNearestIntEdges());
    g.setColour(needleColour);
    g.drawLine(juce::Line<float>(pivot, pointOnCircle(pivot, length, degrees)), thickness);
}

void ArtworkStyle::drawPushButton(juce::Graphics& g, juce::Rectangle<float> area, bool on) const
{
    const auto size = std::min(area.getWidth(), area.getHeight());
    // A square body 84% of the cell's smaller side, centred in the cell.
    const auto body = juce::Rectangle<float>(size * 0.84f, size * 0.84f).withCentre(area.getCentre());
    const auto corner = size * 0.14f;

    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillRoundedRectangle(body.translated(0.0f, size * 0.03f).expanded(size * 0.03f), corner);
    // The on state starts the body's gradient one grey lighter at the top.
    g.setGradientFill(juce::ColourGradient(colour(on ? palette::grey38 : palette::grey31), body.getTopLeft(),
                                           colour(palette::grey19).darker(0.2f), body.getBottomLeft(),
                                           false));
    g.fillRoundedRectangle(body, corner);
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    g.drawRoundedRectangle(body.reduced(size * 0.01f), corner, size * 0.02f);

    // The lamp: a bar across the upper part of the cap.
    const auto lamp = juce::Rectangle<float>(body.getWidth() * 0.56f, size * 0.11f)
                          .withCentre({body.getCentreX(), body.getY() + body.getHeight() * 0.30f});
    if (on)
    {
        const auto glow = colour(palette::accent);
        // Lit: a radial accent glow, fading to clear 0.75 lamp widths from its centre, fills an
        // ellipse grown around the lamp before the lamp itself is drawn brighter.
        g.setGradientFill(juce::ColourGradient(glow.withAlpha(0.55f), lamp.getCentre(), glow.withAlpha(0.0f),
                                               lamp.getCentre().translated(lamp.getWidth() * 0.75f, 0.0f),
                                               true));
        g.fillEllipse(lamp.expanded(lamp.getWidth() * 0.3f, lamp.getHeight() * 1.6f));
        g.setColour(glow.brighter(0.25f));
    }
    else
    {
        // Unlit: the lamp is a dark grey tinted 18% towards the accent.
        g.setColour(colour(palette::grey6).interpolatedWith(colour(palette::accent), 0.18f));
    }
    g.fillRoundedRectangle(lamp, lamp.getHeight() * 0.5f);
}

void ArtworkStyle::drawSlideSwitch(juce::Graphics& g, juce::Rectangle<float> area, bool on) const
{
    // The slot is 86% of the cell's width and 56% of its height, centred, with fully rounded ends.
    const auto slot = juce::Rectangle<float>(area.getWidth() * 0.86f, area.getHeight() * 0.56f)
                          .withCentre(area.getCentre());
    const auto corner = slot.getHeight() * 0.5f;

    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillRoundedRectangle(slot.translated(0.0f, area.getHeight() * 0.03f).expanded(area.getHeight() * 0.03f),
                           corner);
    g.setColour(on ? colour(palette::accent).darker(0.35f) : colour(palette::grey6));
    g.fillRoundedRectangle(slot, corner);
    g.setColour(juce::Colours::white.withAlpha(0.10f));
    g.drawRoundedRectangle(slot.reduced(0.5f), corner, 1.0f);

    // The lever is 52% of the slot's width, inset by 9% of the slot's height on every side. It
    // sits at the slot's left end when off and its right end when on, with the same inset from
    // either end.
    const auto lever = slot.withWidth(slot.getWidth() * 0.52f)
                           .reduced(slot.getHeight() * 0.09f)
                           .withX(on ? slot.getRight() - slot.getWidth() * 0.52f + slot.getHeight() * 0.09f
                                     : slot.getX() + slot.getHeight() * 0.09f);
    g.setGradientFill(juce::ColourGradient(colour(palette::grey82), lever.getTopLeft(),
                                           colour(palette::grey56), lever.getBottomLeft(), false));
    g.fillRoundedRectangle(lever, lever.getHeight() * 0.5f);
    // Grip lines across the lever.
    g.setColour(colour(palette::grey38));
    for (int i = -1; i <= 1; ++i)
    {
        // Three grip lines at the lever's centre and 14% of its width to either side, covering the
        // middle 44% of its height, at least 1 px wide.
        const auto x = lever.getCentreX() + static_cast<float>(i) * lever.getWidth() * 0.14f;
        g.drawLine(x, lever.getY() + lever.getHeight() * 0.28f, x,
                   lever.getBottom() - lever.getHeight() * 0.28f, std::max(1.0f, area.getHeight() * 0.025f));
    }
}

void ArtworkStyle::drawResponseGlyph(juce::Graphics& g, juce::Rectangle<float> area,
                                     const juce::Path& curve) const
{
    auto scaled = curve;
    // The curve is in unit coordinates: (0, 0) maps to the area's top left and (1, 1) to its
    // bottom right.
    scaled.applyTransform(
        juce::AffineTransform::scale(area.getWidth(), area.getHeight()).translated(area.getX(), area.getY()));
    g.setColour(colour(palette::grey31));
    // A faint centre line gives the curve a reference level.
    g.drawLine(area.getX(), area.getCentreY(), area.getRight(), area.getCentreY(), 0.5f);
    g.setColour(colour(palette::grey56));
    g.strokePath(scaled,
                 juce::PathStrokeType(1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Image renderScaled(int width, int height, int scale, const std::function<void(juce::Graphics&)>& draw)
{
    // An opaque RGB image, cleared, sized width * scale by height * scale: 920 x 315 at scale 2
    // gives 1840 x 630. The callback draws in unscaled units.
    juce::Image image(juce::Image::RGB, width * scale, height * scale, true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
    draw(g);
    return image;
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    // Creates the folder and any parents, and also succeeds when it already exists.
    if (!file.getParentDirectory().createDirectory())
        return false;
    // JUCE's FileOutputStream appends to an existing file, so the old file is removed first and
    // the PNG replaces it.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    if (!stream.openedOk())
        return false;
    return juce::PNGImageFormat().writeImageToStream(image, stream);
}
} // namespace ardix::artwork
