#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace quorindal
{
/** A piecewise-linear map between a parameter's normalised position and its real value,
    through breakpoints sorted by position. Real values rise with the positions. */
class Range
{
public:
    struct Point
    {
        double normalised;
        double real;
    };

    /** The two end points (0, start) and (1, end). */
    Range(double start, double end);

    /** Inserts a breakpoint at its sorted place; callers give strictly increasing pairs. */
    void addPoint(double normalised, double real);

    /** Real to normalised, clamped to the ends: 0 below the first point, 1 above the last. */
    float toNormalised(double real) const;
    /** Normalised to real. Positions outside 0..1 give the nearest end; NaN gives the start. */
    float toReal(double normalised) const;

    /** A JUCE range whose conversions carry their own copy of the breakpoints. */
    juce::NormalisableRange<float> getNormalisableRange() const;

    const juce::Array<Point>& getPoints() const { return points; }

private:
    juce::Array<Point> points;
};

using ValueRemapFunction = std::function<float(float rangeStart, float rangeEnd, float value)>;

ValueRemapFunction getFromNormalToRealFunction(const Range& range);
ValueRemapFunction getFromRealToNormalFunction(const Range& range);
} // namespace quorindal
