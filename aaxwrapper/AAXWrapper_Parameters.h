#pragma once
// AAXWrapper_Parameters: the AAX effect-parameters object of one plug-in instance. It owns the
// instance's VST3-style processor and controller, plays their VST3 host, mirrors the controller's
// parameters as AAX parameters ("Master Bypass" for the VST3 bypass), turns each AAX render call into
// VST3 process calls, keeps the instance's state as one AAX chunk, and passes the controller's edits to
// the AAX host as touch, set and release. A 50 ms timer hands the processor's output changes and the
// wrapper's own changes to the controller.

#include "AAXWrapper_LatestChanges.h"
#include "AAXWrapper_RenderContext.h"

#include "AAX_CEffectParameters.h"
#include "AAX_CParameter.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "vst3/EventList.h"
#include "vst3/HostProcessData.h"
#include "vst3/ParameterChangeTransfer.h"
#include "vst3/ParameterChanges.h"
#include "vst3/Timer.h"

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AAXWrapper_Parameters : public AAX_CEffectParameters,
                              public Steinberg::Vst::IHostApplication,
                              public Steinberg::Vst::IComponentHandler,
                              public Steinberg::Vst::IUnitHandler,
                              public Steinberg::ITimerCallback
{
public:
    using tresult = Steinberg::tresult;
    using int32 = Steinberg::int32;
    using ParamID = Steinberg::Vst::ParamID;
    using ParamValue = Steinberg::Vst::ParamValue;

    // The most samples one process call gets; the setup promises it to the processor.
    static constexpr int32 kMaxBlockSize = 1024;
    static constexpr Steinberg::uint32 kTimerIntervalMs = 50;
    // Every continuous parameter reports this many steps to the host.
    static constexpr uint32_t kContinuousSteps = 55;
    static constexpr ParamID kVstBypassParamId = 0x10000;
    // The framework's parameter of MIDI controller 123 (all notes off) on channel 1.
    static constexpr ParamID kAllNotesOffParamId = 0x10002 + 123;
    static constexpr int32 kMidiChannels = 16;
    static constexpr int32 kMidiControllers = 130; // 0..127, channel pressure, pitch bend
    static constexpr double kTicksPerQuarterNote = 960000.0;
    static constexpr const char* kNoParamId = "none";
    static constexpr const char* kHostName = "ProTools";

    // Adopts one reference to each of processor (never null) and controller (may be null).
    AAXWrapper_Parameters(Steinberg::Vst::IAudioProcessor* processor,
                          Steinberg::Vst::IEditController* controller, int32 pluginId);
    ~AAXWrapper_Parameters() override;
    AAXWrapper_Parameters(const AAXWrapper_Parameters&) = delete;
    AAXWrapper_Parameters& operator=(const AAXWrapper_Parameters&) = delete;

    // Initialises and connects processor and controller; false when the instance cannot be hosted.
    bool Init();

    // AAX_IEffectParameters
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID identifier, double normalizedValue,
                                              AAX_EUpdateSource source) override;
    AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t dataSize) const override;
    AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const override;
    AAX_Result GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) const override;
    AAX_Result GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) const override;
    AAX_Result SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk) override;
    AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const override;

    // The render procedure the effect description registers. Audio thread.
    static void StaticRenderAudio(void* const* first, void* const* end);
    // One AAX render call. Audio thread: no allocation, no lock.
    void RenderAudio(AAXWrapper_RenderContext* context);

    // FUnknown, for all three VST3 faces. The wrapper's lifetime is the AAX host's business, so the
    // reference count is not kept.
    tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // IHostApplication
    tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;

    // IComponentHandler: the controller's edits, on the main thread.
    tresult PLUGIN_API beginEdit(ParamID id) override;
    tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) override;
    tresult PLUGIN_API endEdit(ParamID id) override;
    tresult PLUGIN_API restartComponent(int32 flags) override;

    // IUnitHandler
    tresult PLUGIN_API notifyUnitSelection(Steinberg::Vst::UnitID) override { return Steinberg::kResultOk; }
    tresult PLUGIN_API notifyProgramListChange(Steinberg::Vst::ProgramListID, int32) override
    {
        return Steinberg::kResultOk;
    }

    // ITimerCallback
    void onTimer(Steinberg::Timer* timer) override;

    // For the GUI wrapper.
    Steinberg::Vst::IEditController* GetController() const { return controller; }
    // False when the AAX parameter has no VST3 twin.
    bool AaxToVstId(AAX_CParamID aaxId, ParamID& vstId) const;
    // True while the controller holds an edit of the AAX parameter open. The editor may hold several at
    // once (a drag on one control, a wheel gesture on another).
    bool IsBeingEdited(AAX_CParamID aaxId) const;
    const std::string& GetMasterBypassId() const { return masterBypassId; }
    AAX_CTypeID GetPluginId() const { return static_cast<AAX_CTypeID>(pluginId); }

protected:
    AAX_Result EffectInit() override;

private:
    struct StagedChange
    {
        ParamID id;
        int32 sampleOffset;
        ParamValue value;
    };
    static constexpr int32 kMaxStagedMidiChanges = Steinberg::Vst::EventList::kDefaultMaxEvents;

    // Set-up
    void MirrorParameter(const Steinberg::Vst::ParameterInfo& info);
    void AddListParameter(const Steinberg::Vst::ParameterInfo& info, const std::string& aaxId,
                          const std::string& name);
    void BuildMidiControllerMap();
    void SetUpSpeakerArrangements();
    void PrepareBuses();

    // Render path
    void TranslateMidiInput(AAX_IMIDINode* node);
    void StageMidiChange(int32 channel, int32 controllerNumber, ParamValue value, int32 sampleOffset);
    void TranslateMidiOutput(AAX_IMIDINode* node, int32 sliceStart);
    void BuildProcessContext();
    void ConnectBuffers(const AAXWrapper_RenderContext& context, int32 sliceStart);
    void FillSliceInputs(int32 sliceStart, int32 sliceLength, bool lastSlice);

    // Chunk
    // The instance's state as chunk data; false when a side could not write its state.
    bool WriteChunk(std::vector<char>& data) const;
    // Waits (main thread) until a render call that may have read the host changes has ended.
    void WaitForRenderToPass() const;

    Steinberg::Vst::IAudioProcessor* processor;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller;
    bool componentInitialized = false;
    bool controllerInitialized = false;
    bool connected = false;
    bool processingStarted = false;
    bool hasEventInput = false;
    bool hasEventOutput = false;

    Steinberg::Vst::HostProcessData processData;
    Steinberg::Vst::ProcessContext processContext{};
    Steinberg::Vst::ParameterChanges inputChanges;
    Steinberg::Vst::ParameterChanges outputChanges;
    std::unique_ptr<Steinberg::Vst::EventList> inputEvents;
    std::unique_ptr<Steinberg::Vst::EventList> outputEvents;
    Steinberg::uint64 activeInputBuses = 0;
    Steinberg::uint64 activeOutputBuses = 0;
    int32 inputStemChannels = 0;
    int32 outputStemChannels = 0;
    float sampleRate = 0.0f;

    // Host changes for the processor (host thread to audio thread).
    AAXWrapper_LatestChanges toProcessor;
    // Processor output changes for the controller (audio thread to timer).
    Steinberg::Vst::ParameterChangeTransfer fromProcessor;
    // Changes the wrapper injects for the controller (host thread to timer).
    Steinberg::Vst::ParameterChangeTransfer toController;
    // MIDI-derived changes for the controller (audio thread to timer): a ring of its own, so that each
    // ring keeps one writer.
    Steinberg::Vst::ParameterChangeTransfer midiToController;

    // MIDI input of the current render call, handed to the slices it falls in.
    std::unique_ptr<Steinberg::Vst::EventList> stagedEvents;
    std::unique_ptr<StagedChange[]> stagedMidiChanges;
    int32 stagedMidiChangeCount = 0;

    // Per channel, the VST3 parameter of each controller, or -1. Rebuilt on the main thread while the
    // audio thread reads it, hence atomic entries.
    std::array<std::unique_ptr<std::atomic<int32>[]>, kMidiChannels> midiControllerMap;

    Steinberg::Timer* timer = nullptr;
    std::map<ParamID, std::string> vstToAaxId;
    // Looked up by the host's text itself, so that no lookup allocates.
    std::map<std::string, ParamID, std::less<>> aaxToVstId;
    // Per mirrored VST3 parameter, the controller's beginEdits not yet ended. Every entry is made when
    // the parameter is mirrored, so that an edit never allocates.
    std::map<ParamID, int32> openEdits;
    Steinberg::Vst::IMidiMapping* midiMapping = nullptr;
    AAX_CParameter<bool>* masterBypass = nullptr;
    std::string masterBypassId = kNoParamId;
    AAX_ITransport* transport = nullptr;
    int32 pluginId;

    // Odd while a render call runs; SetChunk waits on it.
    std::atomic<Steinberg::uint32> renderSequence{0};
    // The chunk size this instance last announced to the host (main thread).
    mutable uint32_t announcedChunkSize = 0;
};
