#pragma once
// One plug-in instance as an AAX host drives it: made by the effect's creation procedure, initialised
// with a host controller, its private context fields set up through ResetFieldData, rendered through the
// component's render procedure, its parameters and chunks read and written. Chunks travel in guarded
// records of exactly the announced size.

#include "GuardedChunk.h"
#include "HostController.h"
#include "HostTransport.h"
#include "RecordingCollection.h"

#include "AAX_IEffectParameters.h"

#include <memory>
#include <string>
#include <vector>

namespace ardix::aaxhost
{

class AAXHostInstance
{
public:
    static constexpr int32_t kContextFields = 25;

    struct Parameter
    {
        std::string id;
        std::string name;
        double normalized = 0.0;
        std::string text;
        int32_t steps = 0;
        AAX_EParameterType type = AAX_eParameterType_Continuous;
        bool automatable = false;
    };

    struct ChunkRead
    {
        AAX_Result result = AAX_SUCCESS;
        uint32_t announcedSize = 0;
        std::vector<char> data;
    };

    // Null with a message in error when the effect cannot be made or initialised.
    static std::unique_ptr<AAXHostInstance> create(const RecordedEffect& effect,
                                                   const RecordedComponent& component, float sampleRate,
                                                   std::string& error);
    ~AAXHostInstance();
    AAXHostInstance(const AAXHostInstance&) = delete;
    AAXHostInstance& operator=(const AAXHostInstance&) = delete;

    AAX_IEffectParameters& effect() { return *effectObject; }
    HostController& controller() { return *hostController; }
    HostTransport& transport() { return hostTransport; }
    HostMidiNode& midiInput() { return midiInputNode; }
    HostMidiNode& midiOutput() { return midiOutputNode; }
    // Without it the transport node answers no transport.
    void setTransportAvailable(bool available);
    int32_t inputChannels() const { return channelsIn; }
    int32_t outputChannels() const { return channelsOut; }
    // The context as the render procedure gets it.
    void* const* context() const { return fields; }

    // One render call of frames samples (any count, even 0 or more than the plug-in can take at once).
    void render(float* const* inputs, float* const* outputs, int32_t frames);

    std::vector<Parameter> parameters() const;
    // The host's own change of a parameter (automation, a control surface).
    AAX_Result setParameter(const std::string& id, double normalized);
    std::string masterBypassId() const;

    AAX_CTypeID chunkId() const;
    ChunkRead getChunk(AAX_CTypeID id);
    // The data in a record of exactly its size.
    AAX_Result setChunk(AAX_CTypeID id, const std::vector<char>& data);
    AAX_Result compareChunk(AAX_CTypeID id, const std::vector<char>& data, bool& equal);

private:
    AAXHostInstance() = default;
    bool setUpFields(const RecordedComponent& component, std::string& error);

    AAX_IEffectParameters* effectObject = nullptr;
    std::unique_ptr<HostController> hostController;
    HostTransport hostTransport;
    HostMidiNode transportNode;
    HostMidiNode midiInputNode;
    HostMidiNode midiOutputNode;
    HostMidiNode otherNode;
    AAX_CProcessProc renderProc = nullptr;
    int32_t channelsIn = 0;
    int32_t channelsOut = 0;

    void* fields[kContextFields] = {};
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    int32_t bufferLength = 0;
    int64_t clock = 0;
    std::vector<std::unique_ptr<uint64_t[]>> privateData;
};

} // namespace ardix::aaxhost
