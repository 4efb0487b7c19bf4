#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvan
{
/** The EQ's parameter identifiers, in host order (the order of the state chunk). */
namespace ParameterIds
{
inline constexpr const char* hiPassFreq = "hiPassFreq";
inline constexpr const char* lowShelfFreq = "lowShelfFreq";
inline constexpr const char* lowShelfGain = "lowShelfGain";
inline constexpr const char* lowMidFreq = "lowMidFreq";
inline constexpr const char* lowMidGain = "lowMidGain";
inline constexpr const char* lowMidQ = "lowMidQ";
inline constexpr const char* hiMidFreq = "hiMidFreq";
inline constexpr const char* hiMidGain = "hiMidGain";
inline constexpr const char* hiMidQ = "hiMidQ";
inline constexpr const char* hiShelfFreq = "hiShelfFreq";
inline constexpr const char* hiShelfGain = "hiShelfGain";
inline constexpr const char* lowPassFreq = "lowPassFreq";
inline constexpr const char* gain = "gain";
} // namespace ParameterIds

/** The 13 parameters of the VST3 EQ, in host order. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace tolvan
