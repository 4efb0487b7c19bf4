/*
 * A double-precision VST3 audio processor. The constructor parses kChannelIOs into the supported
 * channel layouts and sizes one pointer slot per channel. Each process call first applies any
 * state waiting from setState, then the host's parameter changes and MIDI, and then runs the audio
 * in slices no longer than the announced block size. For each slice, every channel is pointed at a
 * host buffer or at its own scratch, the product's ProcessDoubleReplacing (or a bypass path) runs,
 * and the results are converted to float for 32-bit hosts. A small atomic state machine hands
 * restored parameter values to the audio thread, and a timer forwards queued MIDI and SysEx to the
 * controller.
 */
#include "IPlugProcessor.h"

#include "IPlugVstHelpers.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Bus names are plain ASCII.
void WidenName(const std::string& name, String128 wide)
{
    // The limit of 127 leaves room for the terminator in the 128-element String128. Going through
    // unsigned char stops bytes above 0x7F from turning negative.
    size_t i = 0;
    for (; i < name.size() && i < 127; ++i)
        wide[i] = static_cast<char16>(static_cast<unsigned char>(name[i]));
    wide[i] = 0;
}

// Channel buffers that start a multiple of 4 KiB apart make the processor hold back loads from one
// channel behind stores to another (4K aliasing), which slows in-place stereo processing by a sixth.
// Each scratch buffer has a page of slack and starts at its own 512-byte slot of a 4 KiB page.
constexpr size_t kPageBytes = 4096;
// A page holds eight 512-byte slots. Input channel i takes slot 2i and output channel i takes slot
// 2i + 1, so a channel's input and output never share an offset within the page; from channel 4
// on, the slots wrap round.
constexpr size_t kSlotBytes = 512;
// The slack is one page in doubles (512). That is enough to absorb the shift of up to 4095 bytes
// plus the 16-byte alignment that ScratchStart adds.
constexpr size_t kScratchSlack = kPageBytes / sizeof(double);

// The index in scratch where a channel in the given slot starts: 16-byte aligned, at the slot.
size_t ScratchStart(const std::vector<double>& scratch, size_t slot)
{
    // Worked example: data at 0x1008 aligns to 0x1010. Slot 3 wants offset 1536, so shift = (1536
    // + 4096 − 16) % 4096 = 1520. The start is 0x1600 (5632 % 4096 = 1536), which is index (8 +
    // 1520) / 8 = 191.
    const uintptr_t address = reinterpret_cast<uintptr_t>(scratch.data());
    const uintptr_t aligned = (address + 15) & ~static_cast<uintptr_t>(15);
    const uintptr_t wanted = (slot * kSlotBytes) % kPageBytes;
    const uintptr_t shift = (wanted + kPageBytes - aligned % kPageBytes) % kPageBytes;
    return static_cast<size_t>(aligned + shift - address) / sizeof(double);
}

// Returns null until ResizeScratch has given the channel a buffer. Its result moves whenever
// ResizeScratch swaps in new buffers.
template <typename Channel> double* AlignedScratch(Channel& channel)
{
    if (channel.scratch.empty())
        return nullptr;
    return channel.scratch.data() + channel.scratchStart;
}

// The host's 64-bit buffer of output channel c on the first output bus, if it has one.
Sample64* HostOutput64(const ProcessData& data, int32 c)
{
    if (data.numOutputs <= 0 || !data.outputs)
        return nullptr;
    const AudioBusBuffers& bus = data.outputs[0];
    return (c < bus.numChannels && bus.channelBuffers64) ? bus.channelBuffers64[c] : nullptr;
}

double Clamp01(double v)
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

// Counts the set speaker bits by clearing the lowest one each turn. For example, 0x3 becomes 0x2,
// then 0, giving 2.
int32 CountChannels(SpeakerArrangement arrangement)
{
    int32 count = 0;
    for (; arrangement; arrangement &= arrangement - 1)
        ++count;
    return count;
}

} // namespace

// The buffer holds length frames of nIn interleaved samples. Resizing drops the old history and
// restarts from silence, and a negative length becomes 0.
void IPlugProcessor<double>::DelayLine::Resize(int32 newLength)
{
    length = std::max(newLength, 0);
    buffer.assign(static_cast<size_t>(length) * static_cast<size_t>(nIn), 0.0);
    writePos = 0;
}

// Each slot is read before it is overwritten, so an output is the input from exactly length frames
// earlier. Because the input sample is read before the output sample is written, in-place buffers
// also work. Outputs beyond the inputs get silence.
void IPlugProcessor<double>::DelayLine::Process(double** inputs, double** outputs, int32 nFrames)
{
    const int32 nCopied = std::min(nIn, nOut);
    for (int32 s = 0; s < nFrames; ++s)
    {
        for (int32 c = 0; c < nCopied; ++c)
        {
            double& slot =
                buffer[static_cast<size_t>(writePos) * static_cast<size_t>(nIn) + static_cast<size_t>(c)];
            const double delayed = slot;
            slot = inputs[c][s];
            outputs[c][s] = delayed;
        }
        // The modulo needs length > 0. ProcessSlice only calls Process when length equals a
        // positive latency.
        writePos = (writePos + 1) % length;
    }
    for (int32 c = nCopied; c < nOut; ++c)
        std::fill(outputs[c], outputs[c] + nFrames, 0.0);
}

IPlugProcessor<double>::IPlugProcessor(const FUID& controllerClassId, int nParams, int32_t id)
    : IPlugBase(nParams, id)
{
    setControllerClass(controllerClassId);

    int32 maxIn = 0;
    int32 maxOut = 0;
    // Entries are separated by spaces, each written as "in-out". For example, "1-1 2-2" gives two
    // layouts with maxIn = maxOut = 2. An entry that does not match is skipped.
    const std::string ios = kChannelIOs;
    size_t start = 0;
    while (start < ios.size())
    {
        size_t end = ios.find(' ', start);
        if (end == std::string::npos)
            end = ios.size();
        ChannelIO io{0, 0};
        if (std::sscanf(ios.substr(start, end - start).c_str(), "%d-%d", &io.nIn, &io.nOut) == 2)
        {
            channelIOs.push_back(io);
            maxIn = std::max(maxIn, io.nIn);
            maxOut = std::max(maxOut, io.nOut);
        }
        // When end is the string's size, this steps past it and ends the loop.
        start = end + 1;
    }

    // src and dest point into inData and outData. These two vectors must therefore keep their size
    // from here on, or every channel pointer dangles.
    inData.assign(static_cast<size_t>(maxIn), nullptr);
    outData.assign(static_cast<size_t>(maxOut), nullptr);
    inChannels.resize(static_cast<size_t>(maxIn));
    outChannels.resize(static_cast<size_t>(maxOut));
    for (size_t i = 0; i < inChannels.size(); ++i)
        inChannels[i].src = &inData[i];
    for (size_t i = 0; i < outChannels.size(); ++i)
        outChannels[i].dest = &outData[i];

    // The delay line carries the bypassed signal with the plug's latency. It is only made when
    // there are inputs, and it starts at the latency known at construction.
    if (maxIn > 0)
    {
        latencyDelay = std::make_unique<DelayLine>();
        latencyDelay->nIn = maxIn;
        latencyDelay->nOut = maxOut;
        latencyDelay->Resize(latency);
    }

    inputBusNames.push_back("Main Input");
    if (!isInstrument)
        outputBusNames.push_back("Output");
    else
    {
        // An instrument gets one stereo bus per output pair. For example, maxOut = 5 gives "Output
        // 1" and "Output 2", and the fifth channel gets no bus.
        for (int32 i = 0; i < maxOut / 2; ++i)
            outputBusNames.push_back("Output " + std::to_string(i + 1));
    }

    // Sized once here, so the audio thread never allocates when it applies a state.
    pendingValues.assign(static_cast<size_t>(NParams()), 0.0);
    pendingDelivered.reset(new bool[static_cast<size_t>(NParams())]());
    decodedValues.assign(static_cast<size_t>(NParams()), 0.0);
    decodedDelivered.reset(new bool[static_cast<size_t>(NParams())]());
}

IPlugProcessor<double>::~IPlugProcessor()
{
    if (timer)
    {
        timer->stop();
        timer->release();
        timer = nullptr;
    }
}

// Counts from 1 to 6 map to fixed arrangements, and anything else gives 0. AddMainBuses only asks
// for input counts in that range.
SpeakerArrangement IPlugProcessor<double>::ArrangementForChannels(int32 channels)
{
    switch (channels)
    {
    case 1:
        return SpeakerArr::kMono;
    case 2:
        return SpeakerArr::kStereo;
    case 3:
        return 0x103;
    case 4:
        return 0xF00000;
    case 5:
        return 0x37;
    case 6:
        return 0x3F;
    default:
        return 0;
    }
}

bool IPlugProcessor<double>::IsInChannelConnected(int32 channel) const
{
    return channel >= 0 && channel < NInChannels() && inChannels[static_cast<size_t>(channel)].connected;
}

bool IPlugProcessor<double>::IsOutChannelConnected(int32 channel) const
{
    return channel >= 0 && channel < NOutChannels() && outChannels[static_cast<size_t>(channel)].connected;
}

void IPlugProcessor<double>::AddMainBuses()
{
    String128 name;
    const int32 nIn = NInChannels();
    // An input bus is only added for 1 to 6 channels, the counts ArrangementForChannels knows.
    if (nIn >= 1 && nIn <= 6)
    {
        WidenName(inputBusNames[0], name);
        addAudioInput(name, ArrangementForChannels(nIn), kMain, BusInfo::kDefaultActive);
    }
    if (!isInstrument)
    {
        WidenName(outputBusNames[0], name);
        addAudioOutput(name, ArrangementForChannels(NOutChannels()), kMain, BusInfo::kDefaultActive);
    }
    else
    {
        for (size_t i = 0; i < outputBusNames.size(); ++i)
        {
            WidenName(outputBusNames[i], name);
            addAudioOutput(name, SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
        }
    }
    if (hasMidiIn)
        addEventInput(STR16("MIDI Input"));
    if (hasMidiOut)
        addEventOutput(STR16("MIDI Output"));
}

tresult PLUGIN_API IPlugProcessor<double>::initialize(FUnknown* context)
{
    // A host context already present means initialize has run before. The second call is refused
    // without touching anything.
    if (getHostContext())
        return kResultFalse;
    const tresult result = AudioEffect::initialize(context);
    if (result != kResultOk)
        return result;

    char hostName[128];
    if (IPlugVstHelpers::ReadHostName(context, hostName))
    {
        SetHost(hostName);
        OnHostIdentified();
    }

    AddMainBuses();

    // Every record is then reset to its default and OnParamChange is called for each, so the
    // product starts from the same values on every initialize.
    ApplyPendingState();
    for (int i = 0; i < NParams(); ++i)
    {
        GetParam(i)->SetValue(GetParam(i)->GetDefault());
        OnParamChange(i, 0);
    }

    // The timer is created once and only released by terminate or the destructor.
    if (!timer)
        timer = Timer::create(this, kTimerIntervalMs);
    return kResultOk;
}

tresult PLUGIN_API IPlugProcessor<double>::terminate()
{
    if (timer)
    {
        timer->stop();
        timer->release();
        timer = nullptr;
    }
    // Removes the buses too, so that a later initialize adds one bus per direction again.
    return AudioEffect::terminate();
}

tresult PLUGIN_API IPlugProcessor<double>::setActive(TBool /*state*/)
{
    // The requested state is ignored: activating and deactivating both succeed only when the first
    // output bus has at least one channel.
    AudioBus* output = getAudioOutput(0);
    if (!output || CountChannels(output->getArrangement()) < 1)
        return kResultFalse;
    return kResultOk;
}

tresult PLUGIN_API IPlugProcessor<double>::canProcessSampleSize(int32 symbolicSampleSize)
{
    return (symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64) ? kResultOk : kResultFalse;
}

uint32 PLUGIN_API IPlugProcessor<double>::getLatencySamples()
{
    // A negative latency is reported as 0 rather than wrapping to a huge unsigned count.
    return latency > 0 ? static_cast<uint32>(latency) : 0;
}

bool IPlugProcessor<double>::ResizeScratch(int32 newBlockSize)
{
    // Every new buffer is made before any is swapped in, so a failed allocation leaves the old set whole.
    const size_t size = static_cast<size_t>(newBlockSize) + 2 + kScratchSlack;
    std::vector<std::vector<double>> inScratch;
    std::vector<std::vector<double>> outScratch;
    try
    {
        inScratch.reserve(inChannels.size());
        outScratch.reserve(outChannels.size());
        for (size_t i = 0; i < inChannels.size(); ++i)
            inScratch.emplace_back(size, 0.0);
        for (size_t i = 0; i < outChannels.size(); ++i)
            outScratch.emplace_back(size, 0.0);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }

    // The old buffers leave with the local vectors when this returns. Unconnected channels are
    // therefore repointed at the new scratch here, before any old pointer can be used.
    for (size_t i = 0; i < inChannels.size(); ++i)
    {
        InChannel& channel = inChannels[i];
        channel.scratch.swap(inScratch[i]);
        channel.scratchStart = ScratchStart(channel.scratch, 2 * i);
        if (!channel.connected)
            *channel.src = AlignedScratch(channel);
    }
    for (size_t i = 0; i < outChannels.size(); ++i)
    {
        OutChannel& channel = outChannels[i];
        channel.scratch.swap(outScratch[i]);
        channel.scratchStart = ScratchStart(channel.scratch, 2 * i + 1);
        if (!channel.connected)
            *channel.dest = AlignedScratch(channel);
    }
    // blockSize changes only after every buffer is in place, so process sees the old size with the
    // old buffers or the new size with the new ones.
    blockSize = newBlockSize;
    return true;
}

tresult PLUGIN_API IPlugProcessor<double>::setupProcessing(ProcessSetup& setup)
{
    if (setup.symbolicSampleSize != kSample32 && setup.symbolicSampleSize != kSample64)
        return kResultFalse;
    // A block size of 0 is accepted, but process then answers kNotInitialized to any block that
    // has samples.
    if (setup.maxSamplesPerBlock < 0)
        return kResultFalse;
    // First, so that a setup the memory cannot hold changes nothing.
    if (setup.maxSamplesPerBlock != blockSize && !ResizeScratch(setup.maxSamplesPerBlock))
        return kOutOfMemory;

    // The host does not process while it sets up, so a waiting state can be taken here.
    ApplyPendingState();
    // Setup always leaves the plug unbypassed, and this runs after any waiting state has been
    // applied.
    SetBypassed(false);
    sampleRate = setup.sampleRate;
    // Resizing clears the delay line's history, so this only happens when the latency has changed
    // since the last setup.
    if (latencyDelay && latencyDelay->length != latency)
        latencyDelay->Resize(latency);
    OnReset();
    processSetup = setup;
    return kResultOk;
}

tresult PLUGIN_API IPlugProcessor<double>::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                              SpeakerArrangement* outputs, int32 numOuts)
{
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
        return kInvalidArgument;

    // Only the first arrangement on each side is counted. For example, a mono input and a stereo
    // output give wantIn = 1 and wantOut = 2, which a "1-2" entry accepts.
    const int32 wantIn = numIns > 0 ? CountChannels(inputs[0]) : 0;
    const int32 wantOut = numOuts > 0 ? CountChannels(outputs[0]) : 0;

    // Only one input and one output bus in one of our own channel configurations.
    bool supported = numIns == 1 && numOuts == 1;
    if (supported)
    {
        supported = std::any_of(channelIOs.begin(), channelIOs.end(),
                                [&](const ChannelIO& io) { return io.nIn == wantIn && io.nOut == wantOut; });
    }
    if (!supported)
        return kResultFalse;

    // Every channel falls back to its scratch until the next block connects the host's buffers.
    for (InChannel& channel : inChannels)
    {
        channel.connected = false;
        *channel.src = AlignedScratch(channel);
    }
    for (OutChannel& channel : outChannels)
    {
        channel.connected = false;
        *channel.dest = AlignedScratch(channel);
    }

    AudioBus* input = getAudioInput(0);
    if (input && CountChannels(input->getArrangement()) != wantIn)
    {
        // The old bus is erased and the new one inserted at the front, so bus 0 stays the main
        // bus. owned() hands the new bus's reference to the list. The new buses are named "Input"
        // and "Output", not the configured names.
        audioInputs.erase(audioInputs.begin());
        AudioBus* bus =
            new AudioBus(STR16("Input"), kMain, BusInfo::kDefaultActive, ArrangementForChannels(wantIn));
        audioInputs.insert(audioInputs.begin(), owned(bus));
        bus->setActive(true);
    }
    AudioBus* output = getAudioOutput(0);
    if (output && CountChannels(output->getArrangement()) != wantOut)
    {
        audioOutputs.erase(audioOutputs.begin());
        AudioBus* bus =
            new AudioBus(STR16("Output"), kMain, BusInfo::kDefaultActive, ArrangementForChannels(wantOut));
        audioOutputs.insert(audioOutputs.begin(), owned(bus));
        bus->setActive(true);
    }
    return kResultOk;
}

// The default passes inputs through. memmove copes with buffers that overlap, the copy is skipped
// when the host processes in place, and extra outputs are silenced.
void IPlugProcessor<double>::ProcessDoubleReplacing(double** inputs, double** outputs, int32 nFrames)
{
    const int32 nCopied = std::min(NInChannels(), NOutChannels());
    for (int32 c = 0; c < nCopied; ++c)
    {
        if (outputs[c] != inputs[c])
            std::memmove(outputs[c], inputs[c], static_cast<size_t>(nFrames) * sizeof(double));
    }
    for (int32 c = nCopied; c < NOutChannels(); ++c)
        std::fill(outputs[c], outputs[c] + nFrames, 0.0);
}

void IPlugProcessor<double>::ProcessMidiMsg(IMidiMsg* msg)
{
    // The default echoes each message to the MIDI output ring, which WriteOutputEvents drains at
    // the end of the block.
    if (msg)
        midiOut.Push(*msg);
}

void IPlugProcessor<double>::ApplyParameterChange(ParamID id, double value, int32 sampleOffset)
{
    // A NaN value is dropped so that it can never reach a record or a MIDI byte.
    if (std::isnan(value))
        return;
    if (id == kBypassParamId)
    {
        SetBypassed(value > 0.5);
        return;
    }
    if (id == kPresetParamId)
        return;
    if (id < static_cast<ParamID>(NParams()))
    {
        GetParam(static_cast<int>(id))->SetNormalized(value);
        OnParamChange(static_cast<int32_t>(id), sampleOffset);
        return;
    }
    // Ids from NParams up to the MIDI controller range, other than bypass and preset, are ignored.
    if (id < kMidiControllerParamId)
        return;

    // Worked example: id = 0x10002 + 2 × 130 + 7 gives channel 2 and controller 7. A value of 0.5
    // then becomes status 0xB2, data1 7 and data2 lround(63.5) = 64.
    const uint32 k = id - kMidiControllerParamId;
    const uint32 channel = k / kMidiControllersPerChannel;
    const uint32 controller = k % kMidiControllersPerChannel;
    // Ids past the 16 channels are dropped.
    if (channel > 15)
        return;
    const double v = Clamp01(value);
    IMidiMsg msg;
    msg.offset = sampleOffset;
    if (controller == ControllerNumbers::kAfterTouch)
    {
        msg.status = static_cast<uint8>(0xD0 + channel);
        // Aftertouch truncates, so only a value of exactly 1.0 reaches 127.
        msg.data1 = static_cast<uint8>(v * 127.0);
    }
    else if (controller == ControllerNumbers::kPitchBend)
    {
        // v = 0 gives 8192 − 8192 = 0, v = 0.5 gives 8192, and v = 1 gives 16384, clamped to
        // 16383. The 14-bit result is split into its low 7 bits and high 7 bits, so 8192 becomes
        // data1 0 and data2 64.
        const int32 bend = std::clamp(8192 - static_cast<int32>((v * 2.0 - 1.0) * -8192.0), 0, 16383);
        msg.status = static_cast<uint8>(0xE0 + channel);
        msg.data1 = static_cast<uint8>(bend & 0x7F);
        msg.data2 = static_cast<uint8>(bend >> 7);
    }
    else
    {
        msg.status = static_cast<uint8>(0xB0 + channel);
        msg.data1 = static_cast<uint8>(controller);
        msg.data2 = static_cast<uint8>(std::lround(v * 127.0));
    }
    ProcessMidiMsg(&msg);
}

// Each point is applied in queue order before any audio of the block runs. Only OnParamChange sees
// the point's offset, and a later point overwrites the record's value.
void IPlugProcessor<double>::ApplyParameterChanges(IParameterChanges* changes)
{
    if (!changes)
        return;
    const int32 nQueues = changes->getParameterCount();
    for (int32 q = 0; q < nQueues; ++q)
    {
        IParamValueQueue* queue = changes->getParameterData(q);
        if (!queue)
            continue;
        const ParamID id = queue->getParameterId();
        const int32 nPoints = queue->getPointCount();
        for (int32 p = 0; p < nPoints; ++p)
        {
            int32 offset = 0;
            ParamValue value = 0.0;
            if (queue->getPoint(p, offset, value) == kResultOk)
                ApplyParameterChange(id, value, offset);
        }
    }
}

void IPlugProcessor<double>::ReadInputEvents(IEventList* events)
{
    if (events)
    {
        const int32 nEvents = events->getEventCount();
        for (int32 i = 0; i < nEvents; ++i)
        {
            Event e{};
            if (events->getEvent(i, e) != kResultOk)
                continue;
            IMidiMsg msg;
            msg.offset = e.sampleOffset;
            switch (e.type)
            {
            case Event::kNoteOnEvent:
                msg.status = static_cast<uint8>(0x90 + (e.noteOn.channel & 0x0F));
                msg.data1 = static_cast<uint8>(e.noteOn.pitch & 0x7F);
                // Rounding up makes any non-zero velocity at least 1. For example, 0.001 becomes
                // 1, not 0, which MIDI would read as a note-off.
                msg.data2 = static_cast<uint8>(std::ceil(Clamp01(e.noteOn.velocity) * 127.0));
                ProcessMidiMsg(&msg);
                break;
            case Event::kNoteOffEvent:
                msg.status = static_cast<uint8>(0x80 + (e.noteOff.channel & 0x0F));
                msg.data1 = static_cast<uint8>(e.noteOff.pitch & 0x7F);
                ProcessMidiMsg(&msg);
                break;
            case Event::kPolyPressureEvent:
                msg.status = static_cast<uint8>(0xA0 + (e.polyPressure.channel & 0x0F));
                msg.data1 = static_cast<uint8>(e.polyPressure.pitch & 0x7F);
                msg.data2 = static_cast<uint8>(Clamp01(e.polyPressure.pressure) * 127.0);
                ProcessMidiMsg(&msg);
                break;
            case Event::kDataEvent:
            {
                // The sysEx bytes are the host's own event memory and are not copied.
                ISysEx sysEx;
                sysEx.offset = e.sampleOffset;
                sysEx.size = static_cast<int32_t>(e.data.size);
                sysEx.data = e.data.bytes;
                ProcessSysEx(&sysEx);
                break;
            }
            default:
                break;
            }
        }
    }
    // Messages from the controller are handled after the host's events in the same block.
    IMidiMsg msg;
    while (midiFromController.Pop(msg))
        ProcessMidiMsg(&msg);
}

void IPlugProcessor<double>::WriteOutputEvents(IEventList* events)
{
    IMidiMsg msg;
    while (midiOut.Pop(msg))
    {
        Event e{};
        e.busIndex = 0;
        e.sampleOffset = msg.offset;
        // Only note-on and note-off reach the host. Any other message is popped and dropped so
        // that the ring still empties.
        const uint8 kind = msg.status & 0xF0;
        if (kind == 0x90)
        {
            e.type = Event::kNoteOnEvent;
            e.noteOn.channel = static_cast<int16>(msg.status & 0x0F);
            e.noteOn.pitch = msg.data1;
            e.noteOn.velocity = static_cast<float>(msg.data2) * 0.007874016f;
            // -1 leaves length and noteId unspecified.
            e.noteOn.length = -1;
            e.noteOn.tuning = 0.0f;
            e.noteOn.noteId = -1;
        }
        else if (kind == 0x80)
        {
            e.type = Event::kNoteOffEvent;
            e.noteOff.channel = static_cast<int16>(msg.status & 0x0F);
            e.noteOff.pitch = msg.data1;
            e.noteOff.velocity = static_cast<float>(msg.data2) * 0.007874016f;
            e.noteOff.noteId = -1;
        }
        else
            continue;
        events->addEvent(e);
    }
    // Each event's bytes point into the member sysExOut, not into the ring.
    while (sysExFromController.Pop(sysExOut))
    {
        Event e{};
        e.busIndex = 0;
        e.sampleOffset = sysExOut.offset;
        e.type = Event::kDataEvent;
        e.data.type = DataEvent::kMidiSysEx;
        e.data.size = static_cast<uint32>(sysExOut.size);
        e.data.bytes = sysExOut.data;
        events->addEvent(e);
    }
}

void IPlugProcessor<double>::ConnectInputs(ProcessData& data, int32 offset, int32 nFrames)
{
    const bool is64 = data.symbolicSampleSize == kSample64;
    // Without an input bus the array pointer may point anywhere.
    const AudioBusBuffers* bus = (data.numInputs > 0 && data.inputs) ? &data.inputs[0] : nullptr;
    const int32 hostChannels = bus ? bus->numChannels : 0;
    for (int32 c = 0; c < NInChannels(); ++c)
    {
        InChannel& channel = inChannels[static_cast<size_t>(c)];
        Sample64* host64 =
            (c < hostChannels && is64 && bus->channelBuffers64) ? bus->channelBuffers64[c] : nullptr;
        Sample32* host32 =
            (c < hostChannels && !is64 && bus->channelBuffers32) ? bus->channelBuffers32[c] : nullptr;
        double* scratch = AlignedScratch(channel);
        // This marks whether the host supplied a buffer for the channel, whatever the sample size.
        channel.connected = host64 || host32;
        // Processors filter their inputs in place, and the host's input buffers are not ours to write:
        // a 64-bit input is read where it lies only when the host processes in place (the same buffer
        // is this channel's output), and from our own copy otherwise.
        if (host64 && host64 == HostOutput64(data, c))
            *channel.src = host64 + offset;
        else if (host64)
        {
            *channel.src = scratch;
            std::copy(host64 + offset, host64 + offset + nFrames, scratch);
        }
        else
        {
            *channel.src = scratch;
            if (host32)
            {
                const Sample32* from = host32 + offset;
                int32 s = 0;
                // Converts four samples per turn, then finishes the remainder one at a time. For
                // example, 10 frames take two turns of four and then 2 single samples.
                for (; s + 4 <= nFrames; s += 4)
                {
                    scratch[s] = from[s];
                    scratch[s + 1] = from[s + 1];
                    scratch[s + 2] = from[s + 2];
                    scratch[s + 3] = from[s + 3];
                }
                for (; s < nFrames; ++s)
                    scratch[s] = from[s];
            }
            else
            {
                // An unconnected input reads silence, never what an earlier block left there.
                std::fill(scratch, scratch + nFrames, 0.0);
            }
        }
    }
}

void IPlugProcessor<double>::ConnectOutputs(ProcessData& data, int32 offset, int32 nFrames)
{
    const bool is64 = data.symbolicSampleSize == kSample64;
    for (OutChannel& channel : outChannels)
    {
        // Every channel first falls back to scratch, so a channel the host leaves out this block
        // writes harmlessly into scratch.
        channel.connected = false;
        channel.floatDest = nullptr;
        *channel.dest = AlignedScratch(channel);
    }
    if (!data.outputs)
        return;
    int32 first = 0;
    // Channels are numbered across buses in order. With four outputs on two stereo buses, bus 1's
    // channel 0 is channel 2. An inactive bus still uses up its channels.
    for (int32 b = 0; b < data.numOutputs && first < NOutChannels(); ++b)
    {
        const AudioBusBuffers& bus = data.outputs[b];
        AudioBus* componentBus = getAudioOutput(b);
        const bool active = componentBus && componentBus->isActive();
        // A hostile count is cut to the channels left, so the sums below cannot overflow.
        const int32 busChannels = std::clamp(bus.numChannels, 0, NOutChannels() - first);
        const int32 last = first + busChannels;
        for (int32 c = first; active && c < last; ++c)
        {
            OutChannel& channel = outChannels[static_cast<size_t>(c)];
            if (is64 && bus.channelBuffers64 && bus.channelBuffers64[c - first])
            {
                *channel.dest = bus.channelBuffers64[c - first] + offset;
                channel.connected = true;
            }
            else if (!is64 && bus.channelBuffers32 && bus.channelBuffers32[c - first])
            {
                // In 32 bits the product still writes doubles into scratch; floatDest is where
                // ProcessSlice converts them afterwards.
                channel.floatDest = bus.channelBuffers32[c - first] + offset;
                channel.connected = true;
            }
        }
        first += busChannels;
    }
}

void IPlugProcessor<double>::ProcessSlice(ProcessData& data, int32 offset, int32 nFrames)
{
    ConnectInputs(data, offset, nFrames);
    ConnectOutputs(data, offset, nFrames);

    // When bypassed with latency, the delay line keeps the dry signal aligned with the delay the
    // host compensates for. Otherwise the qualified call runs this class's own passthrough, never
    // the product's override.
    if (!IsBypassed())
        ProcessDoubleReplacing(inData.data(), outData.data(), nFrames);
    else if (latency > 0 && latencyDelay && latencyDelay->length == latency)
        latencyDelay->Process(inData.data(), outData.data(), nFrames);
    else
        IPlugProcessor<double>::ProcessDoubleReplacing(inData.data(), outData.data(), nFrames);

    // Only channels with a float destination are converted. Connected 64-bit channels were written
    // in place.
    if (data.symbolicSampleSize == kSample32)
    {
        for (OutChannel& channel : outChannels)
        {
            if (!channel.connected || !channel.floatDest)
                continue;
            const double* from = *channel.dest;
            float* to = channel.floatDest;
            int32 s = 0;
            for (; s + 4 <= nFrames; s += 4)
            {
                to[s] = static_cast<float>(from[s]);
                to[s + 1] = static_cast<float>(from[s + 1]);
                to[s + 2] = static_cast<float>(from[s + 2]);
                to[s + 3] = static_cast<float>(from[s + 3]);
            }
            for (; s < nFrames; ++s)
                to[s] = static_cast<float>(from[s]);
        }
    }
}

tresult PLUGIN_API IPlugProcessor<double>::process(ProcessData& data)
{
    // A waiting state is applied first, so the host's automation in this same block overrides the
    // restored values. The parameter changes and MIDI are taken even when the sample size check
    // below fails.
    ApplyPendingState();
    ApplyParameterChanges(data.inputParameterChanges);
    if (hasMidiIn)
        ReadInputEvents(data.inputEvents);

    if (data.symbolicSampleSize != kSample32 && data.symbolicSampleSize != kSample64)
        return kInvalidArgument;
    if (data.numSamples > 0)
    {
        // Without scratch buffers there is nowhere to put unconnected channels.
        if (blockSize <= 0)
            return kNotInitialized;
        // A host that sends more than it announced gets its block processed in slices.
        // In 64 bits: the step past the last slice may go beyond the int32 range.
        for (int64 offset = 0; offset < data.numSamples; offset += blockSize)
            ProcessSlice(data, static_cast<int32>(offset),
                         static_cast<int32>(std::min<int64>(blockSize, data.numSamples - offset)));
    }

    if (hasMidiOut && data.outputEvents)
        WriteOutputEvents(data.outputEvents);
    return kResultOk;
}

tresult PLUGIN_API IPlugProcessor<double>::notify(IMessage* message)
{
    if (!message)
        return kInvalidArgument;
    IAttributeList* attributes = message->getAttributes();
    const char* id = message->getMessageID();
    if (id && std::strcmp(id, "MidiMsg") == 0)
    {
        const void* bytes = nullptr;
        uint32 size = 0;
        if (!attributes || attributes->getBinary("data", bytes, size) != kResultOk)
            return AudioEffect::notify(message);
        // A payload of any other size is ignored, but the message still counts as handled.
        if (size == sizeof(IMidiMsg) && bytes)
        {
            IMidiMsg msg;
            std::memcpy(&msg, bytes, sizeof msg);
            midiFromController.Push(msg);
        }
        return kResultOk;
    }
    if (id && std::strcmp(id, "SysEx") == 0)
    {
        int64 offset = 0;
        const void* bytes = nullptr;
        uint32 size = 0;
        if (!attributes || attributes->getInt("offset", offset) != kResultOk ||
            attributes->getBinary("data", bytes, size) != kResultOk)
            return AudioEffect::notify(message);
        SysExData record;
        // The offset is clamped into int32 and the bytes are cut to kMaxBytes, so an oversized
        // message keeps only its start.
        record.offset = static_cast<int32_t>(std::clamp<int64>(offset, INT32_MIN, INT32_MAX));
        record.size = static_cast<int32_t>(std::min<uint32>(size, SysExData::kMaxBytes));
        if (bytes && record.size > 0)
            std::memcpy(record.data, bytes, static_cast<size_t>(record.size));
        sysExFromController.Push(record);
        return kResultOk;
    }
    if (OnMessage(message))
        return kResultOk;
    return AudioEffect::notify(message);
}

// Drains both rings toward the controller and then calls OnIdle. If allocation fails, it returns
// early, leaves the rest for the next tick, and skips OnIdle for this tick.
void IPlugProcessor<double>::onTimer(Timer* /*timer*/)
{
    // The message is made before the item leaves its ring, so a failed or unusable message loses nothing.
    while (!midiToController.Empty())
    {
        IMessage* message = allocateMessage();
        if (!message)
            return;
        IAttributeList* attributes = message->getAttributes();
        if (!attributes)
        {
            message->release();
            return;
        }
        IMidiMsg msg;
        midiToController.Pop(msg);
        message->setMessageID("MidiMsg");
        attributes->setBinary("data", &msg, sizeof msg);
        if (getPeer())
            getPeer()->notify(message);
        message->release();
    }
    while (!sysExToControllerQueue.Empty())
    {
        IMessage* message = allocateMessage();
        if (!message)
            return;
        IAttributeList* attributes = message->getAttributes();
        if (!attributes)
        {
            message->release();
            return;
        }
        sysExToControllerQueue.Pop(sysExToController);
        message->setMessageID("SysEx");
        attributes->setBinary("data", sysExToController.data, static_cast<uint32>(sysExToController.size));
        if (getPeer())
            getPeer()->notify(message);
        message->release();
    }
    OnIdle();
}

// Takes the pending area for writing, waiting while the audio thread copies from it. Starting from
// Empty clears every delivered flag and the bypass. Starting from Ready keeps the values not yet
// applied, so the new state is merged over them.
bool IPlugProcessor<double>::ClaimPendingState()
{
    for (;;)
    {
        int state = pendingState.load(std::memory_order_acquire);
        if (state == kPendingApplying)
        {
            // The audio thread is copying the previous state; that takes microseconds.
            std::this_thread::yield();
            continue;
        }
        // compare_exchange_weak may fail spuriously, or the state may have changed meanwhile;
        // either way the loop simply tries again.
        if (pendingState.compare_exchange_weak(state, kPendingWriting, std::memory_order_acquire))
        {
            if (state == kPendingEmpty)
            {
                std::fill(pendingDelivered.get(), pendingDelivered.get() + NParams(), false);
                pendingBypass = -1;
            }
            return true;
        }
    }
}

// Runs only when a state is Ready. Applying keeps writers out while values are copied, and the
// release store then reopens the area. OnParamChange follows for every record, not only the
// delivered ones.
void IPlugProcessor<double>::ApplyPendingState()
{
    int expected = kPendingReady;
    if (!pendingState.compare_exchange_strong(expected, kPendingApplying, std::memory_order_acquire))
        return;
    for (int i = 0; i < NParams(); ++i)
    {
        if (pendingDelivered[static_cast<size_t>(i)])
            GetParam(i)->SetValue(pendingValues[static_cast<size_t>(i)]);
    }
    if (pendingBypass >= 0)
        SetBypassed(pendingBypass != 0);
    pendingState.store(kPendingEmpty, std::memory_order_release);
    for (int i = 0; i < NParams(); ++i)
        OnParamChange(i, 0);
}

bool IPlugProcessor<double>::StateIsWaiting() const
{
    // While the audio thread copies a state the records are half old, half new: the copy wins.
    const int state = pendingState.load(std::memory_order_acquire);
    return state == kPendingReady || state == kPendingApplying;
}

// Used when saving state, so a save that comes right after setState reports the restored values
// before the audio thread has applied them.
double IPlugProcessor<double>::StateValue(int paramIdx) const
{
    if (StateIsWaiting() && pendingDelivered[static_cast<size_t>(paramIdx)])
        return pendingValues[static_cast<size_t>(paramIdx)];
    return GetParam(paramIdx)->GetValue();
}

bool IPlugProcessor<double>::StateBypass() const
{
    if (StateIsWaiting() && pendingBypass >= 0)
        return pendingBypass != 0;
    return IsBypassed();
}

int32_t IPlugProcessor<double>::UnserializeParams(const ByteChunk& chunk, int32_t startPos)
{
    // Decoding goes into separate arrays before the claim, so the audio thread is kept waiting
    // only for the short merge below.
    const int32_t pos = ReadParamBlock(chunk, startPos, decodedValues.data(), decodedDelivered.get());
    ClaimPendingState();
    for (int i = 0; i < NParams(); ++i)
    {
        if (decodedDelivered[static_cast<size_t>(i)])
        {
            pendingValues[static_cast<size_t>(i)] = decodedValues[static_cast<size_t>(i)];
            pendingDelivered[static_cast<size_t>(i)] = true;
        }
    }
    if (stagedBypass >= 0)
        pendingBypass = stagedBypass;
    // Cleared so that a later unserialize that does not come from setState cannot reuse this
    // bypass.
    stagedBypass = -1;
    // The records and OnParamChange follow at the start of the next block.
    PublishPendingState();
    return pos;
}

bool IPlugProcessor<double>::SerializeState(ByteChunk& chunk)
{
    if (chunk.PutInt32(version) <= 0)
        return false;
    // A failed write makes ok false for good, but the loop still visits every record.
    bool ok = true;
    for (int i = 0; i < NParams(); ++i)
    {
        if (!GetParam(i)->IsReadOnly())
            ok = chunk.PutDouble(StateValue(i)) > 0 && ok;
    }
    return ok;
}

tresult PLUGIN_API IPlugProcessor<double>::getState(IBStream* stream)
{
    if (!stream)
        return kInvalidArgument;
    ByteChunk chunk;
    // The layout is the magic, the format version and a bypass word, followed by the version and
    // one double per writable record.
    if (chunk.PutInt32(kStateMagic) <= 0 || chunk.PutInt32(kStateFormatVersion) <= 0 ||
        chunk.PutInt32(StateBypass() ? 1 : 0) <= 0 || !SerializeState(chunk))
        return kResultFalse;
    return IPlugVstHelpers::WriteStateChunk(stream, chunk) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API IPlugProcessor<double>::setState(IBStream* stream)
{
    if (!stream)
        return kInvalidArgument;
    ByteChunk chunk;
    IPlugVstHelpers::ReadStateChunk(stream, chunk);
    int32_t bypassWord = 0;
    const int pos = IPlugVstHelpers::ReadBypassWord(chunk, &bypassWord);
    // An unreadable bypass word leaves the bypass as it is.
    stagedBypass = pos >= 0 ? (bypassWord != 0 ? 1 : 0) : -1;
    UnserializeState(chunk, pos);
    return kResultOk;
}
