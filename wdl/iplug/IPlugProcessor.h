#pragma once

#include "IMidiMsg.h"
#include "IPlugBase.h"
#include "ISysEx.h"
#include "RingQueue.h"
#include "SysExData.h"

#include "pluginterfaces/vst/ivstmessage.h"
#include "vst3/AudioEffect.h"
#include "vst3/Timer.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

template <typename Sample> class IPlugProcessor;

// The framework's VST3 component and audio processor. Each host block becomes one call of
// ProcessDoubleReplacing on double channel arrays; 32-bit hosts go through scratch buffers.
template <>
class IPlugProcessor<double>
    : public Steinberg::Vst::AudioEffect, public IPlugBase, public Steinberg::ITimerCallback
{
public:
    using tresult = Steinberg::tresult;
    using int32 = Steinberg::int32;

    static constexpr const char* kChannelIOs = "1-1 2-2";
    static constexpr Steinberg::Vst::ParamID kBypassParamId = 0x10000;
    static constexpr Steinberg::Vst::ParamID kPresetParamId = 0x10001;
    static constexpr Steinberg::Vst::ParamID kMidiControllerParamId = 0x10002;
    static constexpr int32 kMidiControllersPerChannel = 130;
    static constexpr Steinberg::uint32 kTimerIntervalMs = 40;

    struct ChannelIO
    {
        int32 nIn;
        int32 nOut;
    };

    struct InChannel
    {
        bool connected = true;
        double** src = nullptr;
        std::vector<double> scratch;
        size_t scratchStart = 0; // where the channel's samples begin in scratch
    };

    struct OutChannel
    {
        bool connected = true;
        double** dest = nullptr;
        float* floatDest = nullptr;
        std::vector<double> scratch;
        size_t scratchStart = 0;
    };

    // Passes the input through with the plug-in's latency while bypassed.
    struct DelayLine
    {
        std::vector<double> buffer;
        int32 writePos = 0;
        int32 nIn = 0;
        int32 nOut = 0;
        int32 length = 0;

        void Resize(int32 newLength);
        // Audio thread.
        void Process(double** inputs, double** outputs, int32 nFrames);
    };

    IPlugProcessor(const Steinberg::FUID& controllerClassId, int nParams, int32_t uniqueId);
    ~IPlugProcessor() override;

    // Product hooks, in this order.
    virtual void OnReset() {}
    // Audio thread. The default copies input i to output i and zeroes the other outputs.
    virtual void ProcessDoubleReplacing(double** inputs, double** outputs, int32 nFrames);
    // Audio thread. The default passes the message on to the host.
    virtual void ProcessMidiMsg(IMidiMsg* msg);
    virtual void ProcessSysEx(ISysEx* msg) {}
    virtual bool OnMessage(Steinberg::Vst::IMessage* message) { return false; }
    // Main thread, at the end of every timer tick.
    virtual void OnIdle() {}

    // IPlugBase
    int32_t UnserializeParams(const ByteChunk& chunk, int32_t startPos) override;
    void SetLatency(int32_t samples) override { latency = samples; }
    bool SerializeState(ByteChunk& chunk) override;

    // IPluginBase
    tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    tresult PLUGIN_API terminate() override;

    // IComponent
    tresult PLUGIN_API setActive(Steinberg::TBool state) override;
    tresult PLUGIN_API setState(Steinberg::IBStream* stream) override;
    tresult PLUGIN_API getState(Steinberg::IBStream* stream) override;

    // IAudioProcessor
    tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, int32 numIns,
                                          Steinberg::Vst::SpeakerArrangement* outputs,
                                          int32 numOuts) override;
    tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;

    // IConnectionPoint
    tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;

    // ITimerCallback
    void onTimer(Steinberg::Timer* timer) override;

    double GetSampleRate() const { return sampleRate; }
    int32 GetBlockSize() const { return blockSize; }
    int32 NInChannels() const { return static_cast<int32>(inChannels.size()); }
    int32 NOutChannels() const { return static_cast<int32>(outChannels.size()); }
    bool IsInChannelConnected(int32 channel) const;
    bool IsOutChannelConnected(int32 channel) const;
    static Steinberg::Vst::SpeakerArrangement ArrangementForChannels(int32 channels);

    OBJ_METHODS(IPlugProcessor, AudioEffect)
    REFCOUNT_METHODS(AudioEffect)

protected:
    std::vector<ChannelIO> channelIOs;
    std::vector<double*> inData;
    std::vector<double*> outData;
    std::vector<InChannel> inChannels;
    std::vector<OutChannel> outChannels;
    std::vector<std::string> inputBusNames;
    std::vector<std::string> outputBusNames;
    std::unique_ptr<DelayLine> latencyDelay;
    SysExData sysExOut;
    SysExData sysExToController;
    RingQueue<IMidiMsg, 33> midiFromController;
    RingQueue<IMidiMsg, 33> midiOut;
    RingQueue<IMidiMsg, 1025> midiToController;
    RingQueue<SysExData, 3> sysExFromController;
    RingQueue<SysExData, 3> sysExToControllerQueue;
    Steinberg::Timer* timer = nullptr;
    double sampleRate = 44100.0;
    int32 blockSize = 0;

private:
    enum PendingState : int
    {
        kPendingEmpty,
        kPendingWriting,
        kPendingReady,
        kPendingApplying
    };

    void ApplyParameterChanges(Steinberg::Vst::IParameterChanges* changes);
    void ApplyParameterChange(Steinberg::Vst::ParamID id, double value, int32 sampleOffset);
    void ReadInputEvents(Steinberg::Vst::IEventList* events);
    void WriteOutputEvents(Steinberg::Vst::IEventList* events);
    void ConnectInputs(Steinberg::Vst::ProcessData& data, int32 offset, int32 nFrames);
    void ConnectOutputs(Steinberg::Vst::ProcessData& data, int32 offset, int32 nFrames);
    void ProcessSlice(Steinberg::Vst::ProcessData& data, int32 offset, int32 nFrames);
    // False, with the old buffers and block size kept, when the memory is not there.
    bool ResizeScratch(int32 newBlockSize);
    void AddMainBuses();

    // A restored state waits here until the audio thread takes it at the start of a block, so that
    // setState never writes what process is reading.
    bool ClaimPendingState();
    void PublishPendingState() { pendingState.store(kPendingReady, std::memory_order_release); }
    // Audio thread, or a host thread while nothing processes.
    void ApplyPendingState();
    // The value that getState reports: a restored value that process has not taken yet wins.
    bool StateIsWaiting() const;
    double StateValue(int paramIdx) const;
    bool StateBypass() const;

    std::atomic<int> pendingState{kPendingEmpty};
    std::vector<double> pendingValues;
    std::unique_ptr<bool[]> pendingDelivered;
    int pendingBypass = -1; // -1 unchanged, else 0 or 1
    int stagedBypass = -1;
    std::vector<double> decodedValues;
    std::unique_ptr<bool[]> decodedDelivered;
};
