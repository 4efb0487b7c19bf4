#pragma once
// The render context of one instance as the host hands it to the render procedure: 25 pointer-wide
// fields, in the order the effect description declares them.

#include "AAX_IMIDINode.h"

#include <cstdint>

class AAXWrapper_Parameters;

struct AAXWrapper_RenderContext
{
    static constexpr int32_t kFieldCount = 25;
    static constexpr int32_t kAudioIn = 0;
    static constexpr int32_t kAudioOut = 1;
    static constexpr int32_t kBufferLength = 2;
    static constexpr int32_t kClock = 3;
    static constexpr int32_t kGlobalMidi = 4;
    static constexpr int32_t kMidiInput = 5;
    static constexpr int32_t kMidiOutput = 6;
    static constexpr int32_t kTransport = 7;
    static constexpr int32_t kFirstExtraMidiInput = 8;
    static constexpr int32_t kExtraMidiInputs = 15;
    static constexpr int32_t kWrapper = 23;
    static constexpr int32_t kMeters = 24;
    static constexpr int32_t kWrapperFieldSize = 8;

    float** inputs;
    float** outputs;
    int32_t* bufferLength;
    void* clock;
    void* globalMidi;
    AAX_IMIDINode* midiInput;
    AAX_IMIDINode* midiOutput;
    AAX_IMIDINode* transportNode;
    void* extraMidiInputs[kExtraMidiInputs];
    // Private data the host set up through ResetFieldData: it holds the instance's wrapper.
    AAXWrapper_Parameters** wrapper;
    void* meters;
};

static_assert(AAXWrapper_RenderContext::kExtraMidiInputs ==
                  AAXWrapper_RenderContext::kWrapper - AAXWrapper_RenderContext::kFirstExtraMidiInput,
              "the extra MIDI inputs fill the fields up to the wrapper's");
static_assert(sizeof(AAXWrapper_RenderContext) == AAXWrapper_RenderContext::kFieldCount * sizeof(void*),
              "one pointer per context field");
