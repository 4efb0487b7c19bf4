#pragma once

// Drives a framework plug-in the way the AAX wrapper does, through its VST3 interfaces: the module's
// factory makes the processor and its controller, both are initialised with a host context that
// answers "ProTools" and are connected both ways, processing is set up once, blocks are processed with
// the host's parameter changes at offset 0, and the 40 ms timer runs on this thread's fake clock.

#include "ProductTestHelpers.h"

#include "vst3/HostProcessData.h"
#include "vst3/ParameterChanges.h"
#include "vst3/TimerRunLoop.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace aaxtest
{
// The host application of the AAX wrapper: it names itself "ProTools" and makes messages.
class ProToolsHost : public Steinberg::Vst::HostApplication
{
public:
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override
    {
        const char* text = "ProTools";
        int i = 0;
        for (; text[i]; ++i)
            name[i] = static_cast<Steinberg::char16>(text[i]);
        name[i] = 0;
        return Steinberg::kResultOk;
    }
};

class FrameworkPluginHost
{
public:
    // Makes and initialises the pair; throws when the factory cannot.
    FrameworkPluginHost(Steinberg::IPluginFactory* factory, const Steinberg::TUID processorClassId)
    {
        using namespace Steinberg;
        using namespace Steinberg::Vst;
        if (!factory)
            throw std::runtime_error("no factory");
        if (factory->createInstance(processorClassId, IComponent::iid,
                                    reinterpret_cast<void**>(&component)) != kResultOk ||
            !component)
            throw std::runtime_error("no processor");
        processor = FUnknownPtr<IAudioProcessor>(component);
        TUID controllerClassId;
        if (!processor || component->getControllerClassId(controllerClassId) != kResultOk ||
            factory->createInstance(controllerClassId, IEditController::iid,
                                    reinterpret_cast<void**>(&controller)) != kResultOk ||
            !controller)
            throw std::runtime_error("no controller");
        if (component->initialize(&host) != kResultOk || controller->initialize(&host) != kResultOk)
            throw std::runtime_error("initialize refused");
        FUnknownPtr<IConnectionPoint> processorPoint(component);
        FUnknownPtr<IConnectionPoint> controllerPoint(controller);
        processorPoint->connect(controllerPoint);
        controllerPoint->connect(processorPoint);
        // The controller learns the processor's state, as the wrapper hands it over.
        controller->setComponentState(GetProcessorStateStream());
    }

    ~FrameworkPluginHost()
    {
        using namespace Steinberg;
        FUnknownPtr<Vst::IConnectionPoint> processorPoint(component);
        FUnknownPtr<Vst::IConnectionPoint> controllerPoint(controller);
        processorPoint->disconnect(controllerPoint);
        controllerPoint->disconnect(processorPoint);
        controller->terminate();
        component->terminate();
        controller->release();
        component->release();
    }

    FrameworkPluginHost(const FrameworkPluginHost&) = delete;
    FrameworkPluginHost& operator=(const FrameworkPluginHost&) = delete;

    // Channel layout (1 or 2 in and out), then the one processing set-up.
    bool Setup(double sampleRate, Steinberg::int32 maxBlock, int channels = 2,
               Steinberg::int32 sampleSize = Steinberg::Vst::kSample32)
    {
        using namespace Steinberg::Vst;
        SpeakerArrangement in = channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
        SpeakerArrangement out = in;
        if (processor->setBusArrangements(&in, 1, &out, 1) != Steinberg::kResultOk)
            return false;
        component->activateBus(kAudio, kInput, 0, true);
        component->activateBus(kAudio, kOutput, 0, true);
        ProcessSetup setup{kRealtime, sampleSize, maxBlock, sampleRate};
        if (processor->setupProcessing(setup) != Steinberg::kResultOk)
            return false;
        processor->setProcessing(true);
        numChannels = channels;
        return data.prepare(*component, 0, sampleSize);
    }

    // A host change: to the processor at offset 0 of the next block, and to the controller.
    void SetParameter(Steinberg::Vst::ParamID id, double normalized)
    {
        QueueForProcessor(id, normalized);
        controller->setParamNormalized(id, normalized);
    }

    void QueueForProcessor(Steinberg::Vst::ParamID id, double normalized)
    {
        Steinberg::int32 index = 0;
        if (Steinberg::Vst::IParamValueQueue* queue = changes.addParameterData(id, index))
            queue->addPoint(0, normalized, index);
    }

    void SetBypass(bool on) { SetParameter(kBypassId, on ? 1.0 : 0.0); }

    // One host block of 32-bit samples, any length; the queued changes go with it.
    Channels Process(const Channels& input) { return ProcessSamples<float>(input); }

    // The same in 64 bits (set up with kSample64).
    std::vector<std::vector<double>> Process64(const std::vector<std::vector<double>>& input)
    {
        return ProcessSamples<double>(input);
    }

    // Moves the fake clock on; due timer ticks fire on this thread.
    static void Pump(Steinberg::uint32 milliseconds)
    {
        Steinberg::TimerRunLoop::current().advance(milliseconds);
    }

    std::vector<uint8_t> GetProcessorState()
    {
        Steinberg::IPtr<Steinberg::MemoryStream> stream = GetProcessorStateStream();
        const char* bytes = stream->getData();
        return std::vector<uint8_t>(bytes, bytes + stream->getSize());
    }

    // A restored session: the processor's state and the controller's view of it.
    Steinberg::tresult RestoreProcessorState(const std::vector<uint8_t>& bytes)
    {
        const Steinberg::tresult result = component->setState(MakeStream(bytes));
        controller->setComponentState(MakeStream(bytes));
        return result;
    }

    static Steinberg::IPtr<Steinberg::MemoryStream> MakeStream(const std::vector<uint8_t>& bytes)
    {
        auto stream = Steinberg::owned(new Steinberg::MemoryStream);
        Steinberg::int32 written = 0;
        if (!bytes.empty())
            stream->write(const_cast<uint8_t*>(bytes.data()), static_cast<Steinberg::int32>(bytes.size()),
                          &written);
        stream->seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        return stream;
    }

    static constexpr Steinberg::Vst::ParamID kBypassId = 0x10000;

    ProToolsHost host;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::FUnknownPtr<Steinberg::Vst::IAudioProcessor> processor;
    Steinberg::Vst::IEditController* controller = nullptr;

private:
    Steinberg::IPtr<Steinberg::MemoryStream> GetProcessorStateStream()
    {
        auto stream = Steinberg::owned(new Steinberg::MemoryStream);
        component->getState(stream);
        stream->seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        return stream;
    }

    template <typename Sample>
    std::vector<std::vector<Sample>> ProcessSamples(const std::vector<std::vector<Sample>>& input)
    {
        std::vector<std::vector<Sample>> in = input;
        std::vector<std::vector<Sample>> out(input.size(),
                                             std::vector<Sample>(input.empty() ? 0 : input[0].size()));
        std::vector<Sample*> inPointers;
        std::vector<Sample*> outPointers;
        for (size_t c = 0; c < in.size(); ++c)
        {
            inPointers.push_back(in[c].data());
            outPointers.push_back(out[c].data());
        }
        ProcessBuffers(inPointers.data(), outPointers.data(),
                       input.empty() ? 0 : static_cast<Steinberg::int32>(input[0].size()));
        return out;
    }

public:
    // One block on the caller's buffers (one per set-up channel); allocates nothing.
    template <typename Sample>
    Steinberg::tresult ProcessBuffers(Sample* const* in, Sample* const* out, Steinberg::int32 numSamples)
    {
        using namespace Steinberg::Vst;
        for (int c = 0; c < numChannels; ++c)
        {
            if constexpr (sizeof(Sample) == sizeof(float))
            {
                data.setChannelBuffer(kInput, 0, c, in[c]);
                data.setChannelBuffer(kOutput, 0, c, out[c]);
            }
            else
            {
                data.setChannelBuffer64(kInput, 0, c, in[c]);
                data.setChannelBuffer64(kOutput, 0, c, out[c]);
            }
        }
        data.numSamples = numSamples;
        data.inputParameterChanges = &changes;
        const Steinberg::tresult result = processor->process(data);
        changes.clearQueue();
        return result;
    }

private:
    Steinberg::Vst::HostProcessData data;
    Steinberg::Vst::ParameterChanges changes{32};
    int numChannels = 2;
};
} // namespace aaxtest
