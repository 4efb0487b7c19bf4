/*
 * Gives the tests a complete processor, controller and host built on the framework, plus stream
 * helpers for hand-made state. TestProcessor and TestController both call DefineParams in their
 * constructors, so both sides share the same thirteen parameters and ranges. Both record each hook
 * call in public vectors and counters that tests read after driving the framework. TestHost and
 * RefusingStream let a test choose the host name, withhold messages, or make stream reads and
 * writes fail. AppendInt32, AppendDouble and MakeStream assemble state bytes, and StreamBytes
 * reads back what a save wrote.
 */
#pragma once

// A small product on the framework: the processor halves its input so that a product block can be told
// from a bypass copy, and both sides record the hooks the framework calls.

#include "IPlugController.h"
#include "IPlugProcessor.h"

#include "base/source/fobject.h"
#include "pluginterfaces/base/ibstream.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <cstring>
#include <string>
#include <vector>

namespace testproduct
{
// Index 0 is the gain, 1 the frequency, and 2 to 12 the bands.
constexpr int kNumParams = 13;
constexpr int32_t kUniqueId = 0x746C7645; // 'tlvE'
const Steinberg::FUID kProcessorUid(0x11111111, 0x22222222, 0x5152444C, 0x746C7645);
const Steinberg::FUID kControllerUid(0x33333333, 0x44444444, 0x5152444C, 0x746C7645);

// Thirteen parameters like the EQ's: a gain with a mapping curve, the rest plain ranges.
inline void DefineParams(IPlugBase& plug)
{
    IParam* gain = plug.GetParam(0);
    gain->InitDouble("Output Gain", 0.0, -16.0, 16.0, 0.1, "dB");
    IParam* frequency = plug.GetParam(1);
    frequency->InitDouble("HP Frequency", 20.0, 20.0, 330.0, 0.1, "Hz");
    frequency->AddMappingPoint(0.0, 20.0);
    frequency->AddMappingPoint(1.0, 330.0);
    // Each band defaults to 1 + its index, so parameter 2 defaults to 3 and parameter 12 to 13.
    for (int i = 2; i < plug.NParams(); ++i)
        plug.GetParam(i)->InitDouble("Band", 1.0 + i, 0.0, 100.0, 1.0, "%");
}

// One recorded hook call: the parameter index, the sample offset, and the value the parameter
// holds when the hook runs. TestController's fromPlug reuses offset for the normalized flag, 1 or
// 0.
struct ParamChange
{
    int32_t index;
    int32_t offset;
    double value;
};

class TestProcessor : public IPlugProcessor<double>
{
public:
    explicit TestProcessor(bool midi = false) : IPlugProcessor<double>(kControllerUid, kNumParams, kUniqueId)
    {
        // One flag turns on both MIDI input and MIDI output.
        hasMidiIn = midi;
        hasMidiOut = midi;
        DefineParams(*this);
    }

    void OnParamChange(int32_t paramIdx, int32_t sampleOffset) override
    {
        changes.push_back({paramIdx, sampleOffset, GetParam(paramIdx)->GetValue()});
    }
    void OnReset() override { ++resets; }
    void ProcessDoubleReplacing(double** inputs, double** outputs, int32 nFrames) override
    {
        ++productBlocks;
        framesProcessed += nFrames;
        // Loops over output channels and reads the same index of inputs, so it needs at least as
        // many input channels as outputs.
        for (int32 c = 0; c < NOutChannels(); ++c)
            for (int32 s = 0; s < nFrames; ++s)
                outputs[c][s] = 0.5 * inputs[c][s];
    }
    void ProcessMidiMsg(IMidiMsg* msg) override
    {
        // Every message is recorded, and the base class handles it as well only when
        // passMidiThrough is set.
        midi.push_back(*msg);
        if (passMidiThrough)
            IPlugProcessor<double>::ProcessMidiMsg(msg);
    }
    bool OnMessage(Steinberg::Vst::IMessage* message) override
    {
        messages.push_back(message->getMessageID());
        // Every ID is recorded, but only the ID "Handled" is reported as handled.
        return std::strcmp(message->getMessageID(), "Handled") == 0;
    }
    void OnIdle() override { ++idles; }

    using IPlugProcessor<double>::midiToController;
    using IPlugProcessor<double>::sysExToControllerQueue;

    std::vector<ParamChange> changes;
    std::vector<IMidiMsg> midi;
    std::vector<std::string> messages;
    bool passMidiThrough = false;
    int resets = 0;
    int idles = 0;
    int productBlocks = 0;
    int framesProcessed = 0;
};

class TestController : public IPlugController
{
public:
    explicit TestController(bool midi = false, int nPresets = 0)
        : IPlugController(kProcessorUid, kNumParams, kUniqueId, "Tolvan EQ", "Tolvan EQ", "Quorindal",
                          "Fx|EQ")
    {
        hasMidiIn = midi;
        // Adds nPresets default-constructed presets to the controller's preset list.
        for (int p = 0; p < nPresets; ++p)
            presets.push_back(std::make_unique<Preset>());
        DefineParams(*this);
    }
    void OnPresetRestored() override { ++presetsRestored; }

    void OnParamChange(int32_t paramIdx, int32_t sampleOffset) override
    {
        changes.push_back({paramIdx, sampleOffset, GetParam(paramIdx)->GetValue()});
    }
    void SetParameterFromPlug(int32_t paramIdx, double value, bool normalized) override
    {
        fromPlug.push_back({paramIdx, normalized ? 1 : 0, value});
    }
    void RedrawParamControls() override { ++redraws; }
    void ProcessMidiMsg(IMidiMsg* msg) override { midi.push_back(*msg); }
    // Keeps only the most recent SysEx, copying size bytes from its data.
    void ProcessSysEx(ISysEx* msg) override { sysEx.assign(msg->data, msg->data + msg->size); }
    bool OnMessage(Steinberg::Vst::IMessage* message) override
    {
        messages.push_back(message->getMessageID());
        // Every ID is recorded, but only the ID "GAIN" is reported as handled.
        return std::strcmp(message->getMessageID(), "GAIN") == 0;
    }

    std::vector<ParamChange> changes;
    std::vector<ParamChange> fromPlug;
    std::vector<IMidiMsg> midi;
    std::vector<uint8_t> sysEx;
    std::vector<std::string> messages;
    int redraws = 0;
    int presetsRestored = 0;
};

// A host application with a chosen name that makes messages (or refuses to). Like the SDK's
// HostApplication it does not count references: keep it as a plain object that outlives its users.
class TestHost : public Steinberg::Vst::HostApplication
{
public:
    explicit TestHost(const char* hostName = "ProTools", bool makesMessages = true)
        : name(hostName), messages(makesMessages)
    {
    }
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 out) override
    {
        // Copies at most 127 characters, so the terminator at index i fits in String128's 128
        // units. Each byte is widened through unsigned char so that bytes above 0x7F do not
        // sign-extend.
        size_t i = 0;
        for (; i < name.size() && i < 127; ++i)
            out[i] = static_cast<Steinberg::char16>(static_cast<unsigned char>(name[i]));
        out[i] = 0;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid,
                                                 void** obj) override
    {
        // With messages off, every createInstance request fails with a null object, whatever class
        // is asked for.
        if (!messages)
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        return HostApplication::createInstance(cid, iid, obj);
    }

private:
    std::string name;
    bool messages;
};

// A stream that takes no bytes, as a full disk would.
class RefusingStream : public Steinberg::FObject, public Steinberg::IBStream
{
public:
    // read and write both report zero bytes and fail, seek fails, and tell reports position 0, so
    // a caller never sees progress.
    Steinberg::tresult PLUGIN_API read(void*, Steinberg::int32, Steinberg::int32* numBytesRead) override
    {
        if (numBytesRead)
            *numBytesRead = 0;
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API write(void*, Steinberg::int32, Steinberg::int32* numBytesWritten) override
    {
        if (numBytesWritten)
            *numBytesWritten = 0;
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64, Steinberg::int32, Steinberg::int64*) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override
    {
        if (pos)
            *pos = 0;
        return Steinberg::kResultOk;
    }
    OBJ_METHODS(RefusingStream, FObject)
    DEFINE_INTERFACES
    DEF_INTERFACE(IBStream)
    END_DEFINE_INTERFACES(FObject)
    REFCOUNT_METHODS(FObject)
};

// Little-endian helpers for building state streams by hand.
inline void AppendInt32(std::vector<uint8_t>& bytes, int32_t v)
{
    // Writes the lowest byte first, and the cast to unsigned keeps the shift well defined for
    // negative values.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

inline void AppendDouble(std::vector<uint8_t>& bytes, double v)
{
    uint64_t u = 0;
    // memcpy takes the double's bit pattern, which is then written lowest byte first.
    std::memcpy(&u, &v, sizeof u);
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

inline std::vector<uint8_t> StreamBytes(Steinberg::MemoryStream& stream)
{
    // Copies the whole content from the start, whatever the stream's position is.
    const char* data = stream.getData();
    return std::vector<uint8_t>(data, data + stream.getSize());
}

// A stream holding the bytes, positioned at the start.
inline Steinberg::IPtr<Steinberg::MemoryStream> MakeStream(const std::vector<uint8_t>& bytes)
{
    auto stream = Steinberg::owned(new Steinberg::MemoryStream);
    Steinberg::int32 written = 0;
    // An empty vector skips the write and yields an empty stream.
    if (!bytes.empty())
        stream->write(const_cast<uint8_t*>(bytes.data()), static_cast<Steinberg::int32>(bytes.size()),
                      &written);
    // Rewinds after writing so that a reader starts at the first byte.
    stream->seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    return stream;
}
} // namespace testproduct
