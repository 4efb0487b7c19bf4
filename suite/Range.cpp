#include "Range.h"

#include <cmath>

namespace quorindal
{
namespace
{
struct ByNormalisedPosition
{
    static int compareElements(const Range::Point& a, const Range::Point& b)
    {
        return a.normalised < b.normalised ? -1 : (b.normalised < a.normalised ? 1 : 0);
    }
};

/** Interpolates within [from, to]; a segment of no width answers its start instead of dividing by 0. */
double interpolate(double x, double fromX, double toX, double fromY, double toY)
{
    const auto width = toX - fromX;
    if (width == 0.0)
        return fromY;
    return fromY + (x - fromX) * (toY - fromY) / width;
}
} // namespace

Range::Range(double start, double end)
{
    points.add({0.0, start});
    points.add({1.0, end});
}

void Range::addPoint(double normalised, double real)
{
    ByNormalisedPosition comparator;
    points.addSorted(comparator, {normalised, real});
}

float Range::toReal(double normalised) const
{
    if (std::isnan(normalised))
        return static_cast<float>(points.getFirst().real);

    for (int i = 1; i < points.size(); ++i)
        if (normalised <= points[i].normalised)
        {
            if (normalised < points[i - 1].normalised)
                return static_cast<float>(points[i - 1].real); // below the first point
            return static_cast<float>(interpolate(normalised, points[i - 1].normalised, points[i].normalised,
                                                  points[i - 1].real, points[i].real));
        }

    return static_cast<float>(points.getLast().real);
}

float Range::toNormalised(double real) const
{
    if (points.size() < 2 || std::isnan(real))
        return 0.0f;

    const auto v = juce::jlimit(points.getFirst().real, points.getLast().real, real);
    for (int i = 1; i < points.size(); ++i)
        if (v <= points[i].real)
            return static_cast<float>(interpolate(v, points[i - 1].real, points[i].real,
                                                  points[i - 1].normalised, points[i].normalised));

    return 0.0f;
}

juce::NormalisableRange<float> Range::getNormalisableRange() const
{
    return juce::NormalisableRange<float>(
        static_cast<float>(points.getFirst().real), static_cast<float>(points.getLast().real),
        getFromNormalToRealFunction(*this), getFromRealToNormalFunction(*this));
}

ValueRemapFunction getFromNormalToRealFunction(const Range& range)
{
    return [range](float, float, float normalised) { return range.toReal(normalised); };
}

ValueRemapFunction getFromRealToNormalFunction(const Range& range)
{
    return [range](float, float, float real) { return range.toNormalised(real); };
}
} // namespace quorindal
