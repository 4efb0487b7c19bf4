/*
 * Builds small SVG documents as strings: a cog, a cross, an unchecked and a checked checkbox, and
 * a logo of a mark beside spaced capitals. Shapes made as juce::Path are turned into path data by
 * toSvgPathData and wrapped by pathElement in a black-filled path whose fill rule follows the
 * path's winding flag; svgDocument puts the elements into a root whose width, height and viewBox
 * use the same units. Every number goes through number, which keeps at most two decimals. Holes
 * are made by even-odd filling rather than by path direction.
 */
#include "VectorArt.h"

#include <cmath>

namespace ardix::artwork
{
namespace
{
// Examples: 12.5 gives "12.50" then "12.5"; 10.0 gives "10.00", "10.0", "10." then "10", because
// the loop stops right after dropping the point so zeros of the whole part survive.
juce::String number(float value)
{
    auto text = juce::String(value, 2);
    // Trailing zeros only make the file longer.
    while (text.containsChar('.') && (text.endsWithChar('0') || text.endsWithChar('.')))
    {
        const auto wasPoint = text.endsWithChar('.');
        text = text.dropLastCharacters(1);
        if (wasPoint)
            break;
    }
    // A value that rounds to zero from below prints with a minus sign, which is written as plain
    // 0.
    return text == "-0" ? juce::String("0") : text;
}

juce::String svgDocument(float width, float height, const juce::String& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" +
           number(height) + "\" viewBox=\"0 0 " + number(width) + " " + number(height) + "\">\n" + body +
           "</svg>\n";
}

juce::String pathElement(const juce::Path& path)
{
    // SVG fills non-zero by default, so the attribute is only added for even-odd paths.
    return juce::String("  <path fill=\"#000000\"") +
           (path.isUsingNonZeroWinding() ? "" : " fill-rule=\"evenodd\"") + " d=\"" + toSvgPathData(path) +
           "\"/>\n";
}
} // namespace

juce::String toSvgPathData(const juce::Path& path)
{
    juce::String data;
    // Each command is followed by its values and a trailing space, which trimEnd removes at the
    // end: a move to (1, 2) and a line to (3, 4) give "M 1 2 L 3 4".
    const auto add = [&](const char* command, std::initializer_list<float> values)
    {
        data << command;
        for (auto v : values)
            data << ' ' << number(v);
        data << ' ';
    };
    // The iterator yields absolute coordinates, so only the upper-case absolute commands are
    // written.
    for (juce::Path::Iterator it(path); it.next();)
    {
        switch (it.elementType)
        {
        case juce::Path::Iterator::startNewSubPath:
            add("M", {it.x1, it.y1});
            break;
        case juce::Path::Iterator::lineTo:
            add("L", {it.x1, it.y1});
            break;
        case juce::Path::Iterator::quadraticTo:
            add("Q", {it.x1, it.y1, it.x2, it.y2});
            break;
        case juce::Path::Iterator::cubicTo:
            add("C", {it.x1, it.y1, it.x2, it.y2, it.x3, it.y3});
            break;
        case juce::Path::Iterator::closePath:
            data << "Z ";
            break;
        }
    }
    return data.trimEnd();
}

juce::String makeCogSvg()
{
    constexpr int teeth = 8;
    constexpr float centre = 12.0f;
    constexpr float outer = 10.5f;
    constexpr float root = 8.0f;
    juce::Path gear;
    bool started = false;
    for (int i = 0; i < teeth; ++i)
    {
        // Each tooth: up the leading flank, across the top, down the trailing flank, along the root.
        const auto base = 360.0f / teeth * static_cast<float>(i);
        // Teeth lie every 45 degrees, each 26 degrees wide at the root radius and 16 at the outer
        // one. The root segment ends at base + 32, which is the next tooth's first corner, and the
        // last tooth ends at 347 degrees, the first tooth's start, where closeSubPath joins the
        // outline.
        const float corners[][2] = {{base - 13.0f, root},
                                    {base - 8.0f, outer},
                                    {base + 8.0f, outer},
                                    {base + 13.0f, root},
                                    {base + 32.0f, root}};
        for (const auto& corner : corners)
        {
            const auto point = ArtworkStyle::pointOnCircle({centre, centre}, corner[1], corner[0]);
            // Only the very first corner starts the sub-path; all the rest continue one outline.
            if (started)
                gear.lineTo(point);
            else
                gear.startNewSubPath(point);
            started = true;
        }
    }
    gear.closeSubPath();
    // With even-odd filling set next, this circle of radius 3.5 becomes a hole whatever its
    // direction.
    gear.addEllipse(centre - 3.5f, centre - 3.5f, 7.0f, 7.0f);
    gear.setUsingNonZeroWinding(false);
    return svgDocument(24.0f, 24.0f, pathElement(gear));
}

juce::String makeCrossSvg()
{
    const juce::String stroke = " stroke=\"#000000\" stroke-width=\"1.5\" stroke-linecap=\"round\"";
    return svgDocument(24.0f, 24.0f,
                       "  <line x1=\"6\" y1=\"6\" x2=\"18\" y2=\"18\"" + stroke + "/>\n" +
                           "  <line x1=\"18\" y1=\"6\" x2=\"6\" y2=\"18\"" + stroke + "/>\n");
}

juce::String makeCheckboxSvg(bool checked)
{
    // The outline's 1.5 stroke centred on a box inset 1.75 reaches from 1 to 19, the same extent
    // as the filled box of the checked state.
    if (!checked)
        return svgDocument(
            20.0f, 20.0f,
            "  <rect x=\"1.75\" y=\"1.75\" width=\"16.5\" height=\"16.5\" rx=\"3.5\" fill=\"none\" "
            "stroke=\"#000000\" stroke-width=\"1.5\"/>\n");

    juce::Path box;
    box.addRoundedRectangle(1.0f, 1.0f, 18.0f, 18.0f, 4.0f);
    juce::Path tick;
    tick.startNewSubPath(5.5f, 10.2f);
    tick.lineTo(8.6f, 13.3f);
    tick.lineTo(14.6f, 6.9f);
    juce::Path tickOutline;
    // Stroking turns the tick into an outline, so it can be cut out of the filled square as a
    // hole.
    juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded)
        .createStrokedPath(tickOutline, tick);
    box.addPath(tickOutline);
    box.setUsingNonZeroWinding(false); // the tick is a hole in the filled square
    return svgDocument(20.0f, 20.0f, pathElement(box));
}

juce::String makeLogoSvg(const ArtworkStyle& style)
{
    constexpr float height = 100.0f;

    // The mark: a ring with a sound wave running through it.
    juce::Path ring;
    ring.addEllipse(0.0f, 0.0f, height, height);
    // Even-odd filling of these two circles leaves a ring 11 units wide around a hole of diameter
    // 78.
    ring.addEllipse(11.0f, 11.0f, height - 22.0f, height - 22.0f);
    ring.setUsingNonZeroWinding(false);

    juce::Path wave;
    wave.startNewSubPath(20.0f, 50.0f);
    // Sixty segments cross x from 20 to 80 through one and a half cycles; the half-sine envelope
    // peaks at an amplitude of 20 in the middle and is zero at both ends, so the wave starts and
    // ends on y = 50.
    for (int i = 1; i <= 60; ++i)
    {
        const auto x = 20.0f + 60.0f * static_cast<float>(i) / 60.0f;
        const auto phase = juce::MathConstants<float>::twoPi * 1.5f * static_cast<float>(i) / 60.0f;
        const auto envelope = std::sin(juce::MathConstants<float>::pi * static_cast<float>(i) / 60.0f);
        wave.lineTo(x, 50.0f - 20.0f * envelope * std::sin(phase));
    }
    juce::Path waveOutline;
    juce::PathStrokeType(8.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath(waveOutline, wave);

    // The name, in spaced capitals centred on the mark.
    juce::GlyphArrangement glyphs;
    // The text becomes glyph outlines, so the SVG needs no font to show it.
    glyphs.addLineOfText(style.semiBoldFont(84.0f).withExtraKerningFactor(0.16f), "QUORINDAL", 0.0f, 0.0f);
    juce::Path name;
    glyphs.createPath(name);
    const auto nameBounds = name.getBounds();
    // Puts the name's left edge 30 units right of the mark, which ends at x = 100, and centres it
    // vertically on the mark.
    name.applyTransform(juce::AffineTransform::translation(height + 30.0f - nameBounds.getX(),
                                                           height * 0.5f - nameBounds.getCentreY()));

    // The width covers the name's right edge plus one unit, rounded up to a whole number.
    const auto width = std::ceil(name.getBounds().getRight() + 1.0f);
    return svgDocument(width, height, pathElement(ring) + pathElement(waveOutline) + pathElement(name));
}
} // namespace ardix::artwork
