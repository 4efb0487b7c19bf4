#pragma once

#include "CompressorParameters.h"
#include "EditorLayout.h"

#include <array>

// Where the compressor editor's controls sit on its 888 x 284 content area. The background artwork
// draws each knob's scale and the meters' dials under exactly these rectangles.
namespace corvane::editorLayout
{
using ardixPluginSuite::layout::Knob;
using ardixPluginSuite::layout::Meter;
using ardixPluginSuite::layout::Toggle;

inline constexpr int contentWidth = 888;
inline constexpr int contentHeight = 284;

/** The level meter: -60 dB at -30 degrees, 0 dB at +30 degrees; input or output by the metering switch. */
inline constexpr Meter levelMeter{{402, 76, 88, 39}, 30.0f};
/** The gain-reduction meter: 20 dB of reduction at -30 degrees, none at +30 degrees. */
inline constexpr Meter gainReductionMeter{{610, 122, 88, 39}, 30.0f};
/** Over the level meter: -50 dB at -20 degrees to -10 dB at +20 degrees, the level meter's own angles. */
inline constexpr Meter thresholdMeter{{402, 76, 88, 39}, 20.0f};

/** In the order of construction (the focus order differs; see MainControls). */
inline constexpr std::array<Knob, 7> knobs{{
    {ParameterIds::inputGain, "Input Gain", {35, 164, 51, 51}},
    {ParameterIds::ratio, "Ratio", {157, 52, 51, 51}},
    {ParameterIds::attack, "Attack", {157, 164, 51, 51}},
    {ParameterIds::threshold, "Threshold", {284, 52, 51, 51}},
    {ParameterIds::release, "Release", {284, 164, 51, 51}},
    {ParameterIds::makeUpGain, "Makeup Gain", {777, 52, 51, 51}},
    {ParameterIds::blend, "Dry/Wet", {780, 170, 46, 46}},
}};

inline constexpr Toggle meteringSwitch{ParameterIds::ioMetering, "Output Metering", {424, 183, 40, 31}};
inline constexpr Toggle autoReleaseButton{ParameterIds::autoRelease, "Auto Release", {228, 116, 32, 32}};
} // namespace corvane::editorLayout
