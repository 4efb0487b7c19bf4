#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <iterator>

namespace ardixPluginSuite
{
/** Where the identifier a tree listener was handed sits among an engine's parameters (`parameters`
    and `ids` in the same order; a null parameter is skipped), or -1. Allocates nothing, so it serves
    on the audio thread.

    The tree hands over the parameter's own identifier, so the same text is found by its address
    first; any other string with the same text is found by comparing. */
template <typename Parameters, size_t count>
int indexOfParameter(const juce::String& parameterID, const Parameters& parameters,
                     const char* const (&ids)[count])
{
    jassert(std::size(parameters) == count);
    for (size_t i = 0; i < count; ++i)
        if (parameters[i] != nullptr &&
            parameterID.getCharPointer() == parameters[i]->paramID.getCharPointer())
            return static_cast<int>(i);
    for (size_t i = 0; i < count; ++i)
        if (parameterID == ids[i])
            return static_cast<int>(i);
    return -1;
}
} // namespace ardixPluginSuite
