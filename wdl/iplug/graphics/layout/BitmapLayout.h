#pragma once
// Plain descriptions of a bitmap editor's layout: the strips (module PNG resources at scale 1 and 2)
// and where controls sit at scale 1. The products' layout headers are made of these, and both the
// editors and the artwork generator read them, so the pictures line up with the controls.

namespace bitmaplayout
{
struct Strip
{
    int id;
    int id2x;
    const char* name;
    const char* name2x;
    int width;
    int height;
    int width2x;
    int height2x;
    int frames;
};

// A knob of a film strip; frames first + 1 .. last when first >= 0, else the whole strip.
struct Knob
{
    int paramIdx;
    int x;
    int y;
    const Strip* strip;
    int firstFrame = -1;
    int lastFrame = -1;
};

struct Rect
{
    int left;
    int top;
    int right;
    int bottom;
};

// Knob strips: 61 frames, 5 degrees apart from -150 degrees.
constexpr int kKnobFrames = 61;
constexpr float kKnobFirstDegrees = -150.0f;
constexpr float kKnobStepDegrees = 5.0f;
// Needle strips swing this far either side of upright, their pivot this far below the frame.
constexpr float kNeedleMaxDegrees = 30.0f;
constexpr int kNeedlePivotDrop = 47;
} // namespace bitmaplayout
