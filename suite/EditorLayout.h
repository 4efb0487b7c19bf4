#pragma once

// Placements of the product editors' controls, in content pixels (the background artwork at scale 1).
// Plain data: the editors place their components from it and the artwork generator draws the scales
// and dials beneath the same rectangles.
namespace ardixPluginSuite::layout
{
struct Bounds
{
    int x;
    int y;
    int width;
    int height;

    constexpr float centreX() const { return static_cast<float>(x) + static_cast<float>(width) * 0.5f; }
    constexpr float centreY() const { return static_cast<float>(y) + static_cast<float>(height) * 0.5f; }
};

/** The knob widget's own travel, -150 to +150 degrees from twelve o'clock. */
inline constexpr float defaultStartDegrees = -150.0f;
inline constexpr float defaultEndDegrees = 150.0f;

struct Knob
{
    const char* parameterId;
    const char* title; // the accessible title
    Bounds bounds;
    float startDegrees = defaultStartDegrees;
    float endDegrees = defaultEndDegrees;
};

struct Meter
{
    Bounds bounds;
    float maxDegrees; // the needle swings this far either side of upright
};

/** The needle's pivot lies this far below the meter's bottom edge; the upright needle reaches its top. */
inline constexpr int meterPivotDrop = 47;

struct Toggle
{
    const char* parameterId;
    const char* title;
    Bounds bounds;
};
} // namespace ardixPluginSuite::layout
