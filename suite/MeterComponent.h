#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ardixPluginSuite
{
/** A needle over the dial that the product's background draws. Level 0 points at -maxAngle, 0.5
    straight up and 1 at +maxAngle; the pivot lies 47 pixels below the bottom edge. */
class MeterComponent : public juce::Component
{
public:
    enum ColourIds
    {
        needleColourId = 0
    };
    static constexpr int pivotDrop = 47;

    explicit MeterComponent(float maxAngleRadians);

    /** Repaints only when the level changes; anything that is not a number reads as 0. */
    void setLevel(float newLevel);
    float getLevel() const { return level; }
    /** The needle's angle from upright, clockwise positive, in radians. */
    float getNeedleAngle() const;

    void paint(juce::Graphics& g) override;

private:
    float level = 0.0f;
    float maxAngle;
};
} // namespace ardixPluginSuite
