#pragma once

// The built AAX modules driven as an AAX host drives them: through the AAX test host's library and its
// ardix-aax-host command, with the modules' timers on a fake clock. The processor's "GAIN" message
// never reaches the AAX side (the meters show only in the editor), so it is watched on the module's own
// processor and controller, made through the module's exported factory as the wrapper makes them.

#include "AAXHostSession.h"
#include "FrameworkPluginHost.h"
#include "ToolRun.h"
#include "WavFiles.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace aaxmodule
{
using Channels = testwav::Channels;
using ardix::aaxhost::AAXHostInstance;
using ardix::aaxhost::AAXHostSession;

constexpr float kRate = 48000.0f;
constexpr int32_t kBlock = 512;

// A file in the temporary folder, named after the running test so that tests never share one.
inline std::string TempFile(const std::string& name)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string path = std::string("aaxmodule_") + test->test_suite_name() + "_" + test->name() + "_" + name;
    for (char& c : path)
        if (c == '/')
            c = '_';
    return ::testing::TempDir() + path;
}

// ardix-aax-host on the module with these commands.
inline testtools::ToolRun AaxHost(const std::string& module, const std::vector<std::string>& commands)
{
    std::vector<std::string> words{ARDIX_AAX_HOST, module};
    words.insert(words.end(), commands.begin(), commands.end());
    return testtools::RunTool(words);
}

// The largest difference of two signals from a sample on. Signals of two shapes (a file that was not
// written, a channel too few) fail the test and compare as NaN, which no bound holds.
inline float MaxDifference(const Channels& a, const Channels& b, size_t from = 0)
{
    bool sameShape = a.size() == b.size();
    for (size_t c = 0; sameShape && c < a.size(); ++c)
        sameShape = a[c].size() == b[c].size();
    if (!sameShape)
    {
        ADD_FAILURE() << "signals of different shapes";
        return std::nanf("");
    }
    float worst = 0.0f;
    for (size_t c = 0; c < a.size(); ++c)
        for (size_t i = from; i < a[c].size(); ++i)
            worst = std::max(worst, std::fabs(a[c][i] - b[c][i]));
    return worst;
}

// A stereo signal whose two channels differ, loud enough for the compressor to work on.
inline Channels Programme(size_t frames)
{
    Channels signal(2, std::vector<float>(frames));
    for (size_t n = 0; n < frames; ++n)
    {
        const double envelope = 0.55 + 0.45 * std::sin(2.0 * M_PI * 3.0 * n / kRate);
        signal[0][n] = static_cast<float>(envelope * std::sin(2.0 * M_PI * 220.0 * n / kRate));
        signal[1][n] = static_cast<float>(0.7 * envelope * std::sin(2.0 * M_PI * 331.0 * n / kRate + 0.7));
    }
    return signal;
}

// The parameter lines of the params command, by id.
inline std::map<std::string, std::vector<std::string>> ParamLines(const std::string& out)
{
    std::map<std::string, std::vector<std::string>> lines;
    std::istringstream stream(out);
    std::string line;
    while (std::getline(stream, line))
    {
        std::vector<std::string> fields;
        std::istringstream columns(line);
        std::string field;
        while (std::getline(columns, field, '\t'))
            fields.push_back(field);
        if (!fields.empty())
            lines[fields[0]] = fields;
    }
    return lines;
}

// One loaded module with one instance of it, in the AAX test host's library.
class ModuleHost
{
public:
    explicit ModuleHost(const std::string& module, int32_t channels = 2, float sampleRate = kRate)
        : rate(sampleRate)
    {
        session = AAXHostSession::open(module, failure);
        if (session)
            plugin = session->instantiate(sampleRate, channels, failure);
    }
    ~ModuleHost() { plugin.reset(); } // before the module goes

    ModuleHost(const ModuleHost&) = delete;
    ModuleHost& operator=(const ModuleHost&) = delete;

    // False with the reason in error() when the module could not be loaded or instantiated.
    bool ok() const { return plugin != nullptr; }
    const std::string& error() const { return failure; }
    AAXHostInstance& instance() { return *plugin; }
    const AAXHostSession& loaded() const { return *session; }

    // The input in render calls of `block` frames; after each call the module's timers advance by the
    // call's duration, as a host's main loop would meanwhile.
    Channels Process(const Channels& input, int32_t block = kBlock)
    {
        const size_t frames = input.empty() ? 0 : input[0].size();
        Channels in = input;
        Channels out(static_cast<size_t>(plugin->outputChannels()), std::vector<float>(frames));
        for (size_t start = 0; start < frames; start += static_cast<size_t>(block))
        {
            const auto length = static_cast<int32_t>(std::min(frames - start, static_cast<size_t>(block)));
            std::vector<float*> inPointers;
            std::vector<float*> outPointers;
            for (auto& channel : in)
                inPointers.push_back(channel.data() + start);
            for (auto& channel : out)
                outPointers.push_back(channel.data() + start);
            plugin->render(inPointers.data(), outPointers.data(), length);
            AdvanceClock(1000.0 * length / rate);
        }
        return out;
    }

    // Advances the module's timers, carrying parts of a millisecond over.
    void AdvanceClock(double milliseconds)
    {
        pendingMs += milliseconds;
        const auto whole = static_cast<uint32_t>(pendingMs);
        session->advanceTimers(whole);
        pendingMs -= whole;
    }

    // The host's change of a parameter, taken by the processor with the next render call.
    void Set(const std::string& id, double normalized)
    {
        EXPECT_EQ(AAX_SUCCESS, plugin->setParameter(id, normalized)) << id;
    }
    void SetBypass(bool on) { Set(plugin->masterBypassId(), on ? 1.0 : 0.0); }

    std::vector<char> Chunk()
    {
        const AAXHostInstance::ChunkRead read = plugin->getChunk(plugin->chunkId());
        EXPECT_EQ(AAX_SUCCESS, read.result);
        return read.data;
    }

private:
    float rate;
    double pendingMs = 0.0;
    std::string failure;
    std::unique_ptr<AAXHostSession> session;
    std::unique_ptr<AAXHostInstance> plugin;
};

// What one "GAIN" message carried.
struct GainMessage
{
    bool hasGain = false;
    double gain = 0.0;
    bool hasGainReduction = false;
    double gainReduction = 0.0;
};

// Stands between the processor and its controller: records every "GAIN" message and passes every
// message on.
class MessageTap : public Steinberg::Vst::IConnectionPoint
{
public:
    Steinberg::tresult PLUGIN_API connect(IConnectionPoint*) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API disconnect(IConnectionPoint*) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override
    {
        if (!message)
            return Steinberg::kInvalidArgument;
        if (std::strcmp(message->getMessageID(), "GAIN") == 0)
        {
            GainMessage gain;
            if (Steinberg::Vst::IAttributeList* attributes = message->getAttributes())
            {
                gain.hasGain = attributes->getFloat("GAIN", gain.gain) == Steinberg::kResultOk;
                gain.hasGainReduction =
                    attributes->getFloat("GAIN_REDUCTION", gain.gainReduction) == Steinberg::kResultOk;
            }
            received.push_back(gain);
        }
        return target ? target->notify(message) : Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, IConnectionPoint::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid))
        {
            *obj = static_cast<IConnectionPoint*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // Lives on the test's stack.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    IConnectionPoint* target = nullptr;
    std::vector<GainMessage> received;
};

// The loaded module's own processor and controller, made through the factory the module exports,
// connected through a MessageTap and set up for stereo blocks at 48 kHz. The module's timers run on the
// fake clock of the ModuleHost that loaded it.
class TappedPair
{
public:
    explicit TappedPair(ModuleHost& module) : module(module)
    {
        const std::string library =
            ardix::aaxhost::AAXHostModule::libraryPath(module.loaded().loadedModule().path());
        handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
        using GetFactoryProc = Steinberg::IPluginFactory*(PLUGIN_API*)();
        auto getFactory =
            handle ? reinterpret_cast<GetFactoryProc>(dlsym(handle, "GetPluginFactory")) : nullptr;
        if (!getFactory)
            throw std::runtime_error("the module exports no GetPluginFactory");
        factory = Steinberg::owned(getFactory());
        FindProcessorClass(*factory, processorClass);
        pair = std::make_unique<aaxtest::FrameworkPluginHost>(factory, processorClass);
        if (!pair->Setup(kRate, kBlock))
            throw std::runtime_error("the processor refused the set-up");
        processorPoint = Steinberg::FUnknownPtr<Steinberg::Vst::IConnectionPoint>(pair->component);
        controllerPoint = Steinberg::FUnknownPtr<Steinberg::Vst::IConnectionPoint>(pair->controller);
        processorPoint->disconnect(controllerPoint);
        processorPoint->connect(&tap);
        tap.target = controllerPoint;
    }

    ~TappedPair()
    {
        // As the pair was made, so that it takes itself apart as usual.
        processorPoint->disconnect(&tap);
        processorPoint->connect(controllerPoint);
        pair.reset();
        factory = nullptr;
        if (handle)
            dlclose(handle);
    }

    TappedPair(const TappedPair&) = delete;
    TappedPair& operator=(const TappedPair&) = delete;

    aaxtest::FrameworkPluginHost& host() { return *pair; }
    const std::vector<GainMessage>& messages() const { return tap.received; }
    void AdvanceClock(double milliseconds) { module.AdvanceClock(milliseconds); }

    // Runs the clock to the processor's first 40 ms tick, checking that nothing came before it.
    GainMessage FirstMessage()
    {
        AdvanceClock(39.0);
        EXPECT_EQ(0u, tap.received.size());
        AdvanceClock(1.0);
        EXPECT_EQ(1u, tap.received.size());
        return tap.received.empty() ? GainMessage{} : tap.received.front();
    }

    // One block of frames through the processor, then the clock moves by the block's duration.
    void Process(const Channels& input)
    {
        pair->Process(input);
        AdvanceClock(1000.0 * static_cast<double>(input[0].size()) / kRate);
    }

private:
    static void FindProcessorClass(Steinberg::IPluginFactory& factory, Steinberg::TUID cid)
    {
        for (Steinberg::int32 i = 0; i < factory.countClasses(); ++i)
        {
            Steinberg::PClassInfo info;
            if (factory.getClassInfo(i, &info) == Steinberg::kResultOk &&
                std::strcmp(info.category, kVstAudioEffectClass) == 0)
                std::memcpy(cid, info.cid, sizeof(Steinberg::TUID));
        }
    }

    ModuleHost& module;
    void* handle = nullptr;
    Steinberg::TUID processorClass = {};
    Steinberg::IPtr<Steinberg::IPluginFactory> factory;
    std::unique_ptr<aaxtest::FrameworkPluginHost> pair;
    Steinberg::FUnknownPtr<Steinberg::Vst::IConnectionPoint> processorPoint;
    Steinberg::FUnknownPtr<Steinberg::Vst::IConnectionPoint> controllerPoint;
    MessageTap tap;
};

// Every byte of a chunk file.
inline std::vector<char> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Chunks are little-endian, as this machine is.
template <typename Value> Value ReadAt(const std::vector<char>& bytes, size_t at)
{
    Value value{};
    if (at + sizeof value <= bytes.size())
        std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

template <typename Value> void WriteAt(std::vector<char>& bytes, size_t at, Value value)
{
    if (at + sizeof value <= bytes.size())
        std::memcpy(bytes.data() + at, &value, sizeof value);
}
} // namespace aaxmodule
