// The AAX EQ through the framework's process, as the AAX wrapper renders: stereo 512-sample blocks of
// 32-bit floats at 48 kHz. The settings are those of the VST3 engine's benchmark (bench/eq-plugin).
#include "AaxModuleBench.h"
#include "FrameworkPluginHost.h"
#include "TolvanEQFactory.h"
#include "TolvanEQParameters.h"
#include "TolvanEQProduct.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace params = TolvanEQParameters;

constexpr int kBlock = 512;
constexpr double kRate = 48000.0;

// Every band does some work: gains away from 0 dB, filters inside the audio band.
const std::pair<int, double> kEveryBandOn[] = {{params::kHiPassFreq, 0.4},  {params::kLowShelfGain, 0.7},
                                               {params::kLowMidGain, 0.3},  {params::kHiMidGain, 0.65},
                                               {params::kHiShelfGain, 0.6}, {params::kLowPassFreq, 0.8},
                                               {params::kGain, 0.55}};

std::vector<std::vector<float>> MakeSignal()
{
    std::vector<std::vector<float>> signal(2, std::vector<float>(kBlock));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kBlock; ++i)
            signal[c][i] = static_cast<float>(0.5 * std::sin(0.031 * i + c) + 0.25 * std::sin(0.77 * i));
    return signal;
}

struct Eq
{
    explicit Eq(bool everyBandOn)
    {
        host.Setup(kRate, kBlock);
        if (everyBandOn)
            for (const auto& [id, value] : kEveryBandOn)
                host.SetParameter(id, value);
    }

    void ProcessOneBlock()
    {
        float* in[] = {signal[0].data(), signal[1].data()};
        float* out[] = {output[0].data(), output[1].data()};
        host.ProcessBuffers(in, out, kBlock);
        benchmark::DoNotOptimize(output[0].data());
        benchmark::ClobberMemory();
    }

    Steinberg::IPtr<Steinberg::IPluginFactory> factory =
        Steinberg::owned(TolvanEQFactory::GetPluginFactory());
    aaxtest::FrameworkPluginHost host{factory, TolvanEQProduct::kProcessorClassId};
    std::vector<std::vector<float>> signal = MakeSignal();
    std::vector<std::vector<float>> output{2, std::vector<float>(kBlock)};
};

void ReportPerStereoSample(benchmark::State& state)
{
    state.counters["per_stereo_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Unchanging settings, timed after 500 blocks have let them settle.
void RunSteady(benchmark::State& state, bool everyBandOn)
{
    Eq eq(everyBandOn);
    for (int i = 0; i < 500; ++i)
        eq.ProcessOneBlock();
    for (auto _ : state)
        eq.ProcessOneBlock();
    ReportPerStereoSample(state);
}

// Every band on, as in the VST3 engine's steady benchmark.
void steady(benchmark::State& state)
{
    RunSteady(state, true);
}

// At the defaults the high-pass and the low-pass are off.
void defaults(benchmark::State& state)
{
    RunSteady(state, false);
}

// Every parameter moves at every block, handed over as host parameter changes: the AAX setters
// recompute the coefficients at once.
void automated(benchmark::State& state)
{
    Eq eq(true);
    int blockIndex = 0;
    for (auto _ : state)
    {
        const double position = 0.5 + 0.4 * std::sin(0.05 * ++blockIndex);
        for (int id = 0; id < params::kNumParams; ++id)
            eq.host.QueueForProcessor(static_cast<Steinberg::Vst::ParamID>(id), position);
        eq.ProcessOneBlock();
    }
    ReportPerStereoSample(state);
}

// The same steady settings through the built module's render procedure, as an AAX host calls it: the
// wrapper's 32-bit buffers, host changes and timers on top of the processor.
void module(benchmark::State& state)
{
    aaxbench::HostSettings settings;
    for (const auto& [id, value] : kEveryBandOn)
        settings.emplace_back(std::to_string(id), value);
    aaxbench::RenderModule(state, TOLVAN_EQ_AAX_MODULE, settings, MakeSignal(), kBlock);
}

BENCHMARK(steady);
BENCHMARK(defaults);
BENCHMARK(automated);
BENCHMARK(module);
} // namespace

BENCHMARK_MAIN();
