#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane
{
/** The compressor's parameter identifiers, in host order (the order of the state chunk). */
namespace ParameterIds
{
inline constexpr const char* inputGain = "inputGain";
inline constexpr const char* threshold = "threshold";
inline constexpr const char* ratio = "ratio";
inline constexpr const char* attack = "attack";
inline constexpr const char* release = "release";
inline constexpr const char* autoRelease = "autoRelease";
inline constexpr const char* makeUpGain = "makeUpGain";
inline constexpr const char* ioMetering = "ioMetering";
inline constexpr const char* blend = "blend";
} // namespace ParameterIds

/** The nine parameters of the VST3 compressor, in host order. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace corvane
