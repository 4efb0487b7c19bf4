#pragma once

#include "EditorLayout.h"
#include "EqParameters.h"

#include <array>

// Where the EQ editor's controls sit on its 888 x 284 content area. The background artwork draws
// each knob's scale and the meter's dial under exactly these rectangles.
namespace tolvan::editorLayout
{
using ardixPluginSuite::layout::Knob;
using ardixPluginSuite::layout::Meter;

inline constexpr int contentWidth = 888;
inline constexpr int contentHeight = 284;

/** In column order, which is also the order of construction and of the Tab key. */
inline constexpr std::array<Knob, 13> knobs{{
    {ParameterIds::hiPassFreq, "High Pass Frequency", {36, 162, 46, 46}, -70.0f, 60.0f},
    {ParameterIds::lowShelfGain, "Low Shelf Gain", {157, 40, 51, 51}},
    {ParameterIds::lowShelfFreq, "Low Shelf Frequency", {159, 197, 46, 46}},
    {ParameterIds::lowMidGain, "Low Mid Gain", {284, 40, 51, 51}},
    {ParameterIds::lowMidQ, "Low Mid Q", {292, 130, 35, 35}, -135.0f, 135.0f},
    {ParameterIds::lowMidFreq, "Low Mid Frequency", {286, 197, 46, 46}},
    {ParameterIds::hiMidGain, "High Mid Gain", {408, 40, 51, 51}},
    {ParameterIds::hiMidQ, "High Mid Q", {416, 130, 35, 35}, -135.0f, 135.0f},
    {ParameterIds::hiMidFreq, "High Mid Frequency", {410, 197, 46, 46}},
    {ParameterIds::hiShelfGain, "High Shelf Gain", {534, 40, 51, 51}},
    {ParameterIds::hiShelfFreq, "High Shelf Frequency", {537, 197, 46, 46}},
    {ParameterIds::lowPassFreq, "Low Pass Frequency", {652, 162, 46, 46}, -60.0f, 70.0f},
    {ParameterIds::gain, "Output Gain", {795, 191, 51, 51}},
}};

/** The output meter: -60 dB at -30 degrees, 0 dB at +30 degrees. */
inline constexpr Meter outputMeter{{732, 71, 88, 39}, 30.0f};
} // namespace tolvan::editorLayout
