#pragma once

// An AAX product's processor and controller, made by the product's own module factory and driven by
// FrameworkPluginHost, with the product's classes at hand.

#include "FrameworkPluginHost.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"

#include <vector>

namespace aaxtest
{
template <typename ProcessorClass, typename ControllerClass> class FrameworkProductHost
{
public:
    FrameworkProductHost(Steinberg::IPluginFactory* (*getPluginFactory)(),
                         const Steinberg::TUID processorClassId)
        : factory(Steinberg::owned(getPluginFactory())), host(factory, processorClassId)
    {
    }

    ProcessorClass& Processor() { return *dynamic_cast<ProcessorClass*>(host.component); }
    ControllerClass& Controller() { return *dynamic_cast<ControllerClass*>(host.controller); }

    double Normalized(int index, double plain)
    {
        return host.controller->plainParamToNormalized(index, plain);
    }
    // A host change of one parameter, by plain value.
    void Set(int index, double plain) { host.SetParameter(index, Normalized(index, plain)); }

    Steinberg::IPtr<Steinberg::IPluginFactory> factory;
    FrameworkPluginHost host;
};

// One stereo block of noise with the second input left unconnected, written over outputs that held 0.7:
// what the second output holds after it.
inline std::vector<float> OutputOfUnconnectedSecondInput(FrameworkPluginHost& host, int frames)
{
    Channels in = Noise(2, frames);
    Channels out = Constant(2, frames, 0.7f);
    float* inPointers[] = {in[0].data(), nullptr};
    float* outPointers[] = {out[0].data(), out[1].data()};
    host.ProcessBuffers(inPointers, outPointers, frames);
    return out[1];
}
// One 64-bit stereo block of noise from input buffers apart from the outputs (the host set up with
// kSample64): whether the input buffers still hold what the host put there, as a host expects of them.
inline bool InputIsUntouchedBy64BitBlock(FrameworkPluginHost& host, int frames)
{
    const Channels noise = Noise(2, frames);
    std::vector<std::vector<double>> in;
    for (const auto& channel : noise)
        in.emplace_back(channel.begin(), channel.end());
    const auto before = in;
    std::vector<std::vector<double>> out(2, std::vector<double>(static_cast<size_t>(frames)));
    double* inPointers[] = {in[0].data(), in[1].data()};
    double* outPointers[] = {out[0].data(), out[1].data()};
    host.ProcessBuffers(inPointers, outPointers, frames);
    return in == before && out != before;
}
} // namespace aaxtest
