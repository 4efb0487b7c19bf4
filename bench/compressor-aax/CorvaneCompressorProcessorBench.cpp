// The AAX compressor through the framework's process, as the AAX wrapper renders: stereo 512-sample
// blocks of 32-bit floats at 48 kHz. Programme and settings are those of the VST3 processor's
// benchmark (bench/compressor-plugin).
#include "AaxModuleBench.h"
#include "CorvaneCompressorFactory.h"
#include "CorvaneCompressorParameters.h"
#include "CorvaneCompressorProduct.h"
#include "FrameworkPluginHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace params = CorvaneCompressorParameters;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kNumBlocks = 64; // about 0.7 s of programme, cycled

// Stereo programme whose level moves through and above the threshold.
std::vector<std::vector<float>> MakeProgramme()
{
    std::vector<std::vector<float>> programme(2, std::vector<float>(kBlock * kNumBlocks));
    for (int n = 0; n < kBlock * kNumBlocks; ++n)
    {
        const double envelope = 0.55 + 0.45 * std::sin(2.0 * M_PI * 3.0 * n / kRate);
        programme[0][n] = static_cast<float>(envelope * std::sin(2.0 * M_PI * 220.0 * n / kRate));
        programme[1][n] = static_cast<float>(envelope * std::sin(2.0 * M_PI * 331.0 * n / kRate + 0.7));
    }
    return programme;
}

template <typename Automate> void RunBlocks(benchmark::State& state, Automate automate)
{
    Steinberg::IPtr<Steinberg::IPluginFactory> factory =
        Steinberg::owned(CorvaneCompressorFactory::GetPluginFactory());
    aaxtest::FrameworkPluginHost host(factory, CorvaneCompressorProduct::kProcessorClassId);
    host.Setup(kRate, kBlock);
    // A setting that compresses nearly every sample: -30 dB, 4:1, +6 dB make-up.
    host.SetParameter(params::kThreshold, 0.5);
    host.SetParameter(params::kRatio, 0.5);
    host.SetParameter(params::kMakeUpGain, 6.0 / 40.0);
    host.SetParameter(params::kAutoRelease, state.range(0) != 0 ? 1.0 : 0.0);

    const auto programme = MakeProgramme();
    std::vector<std::vector<float>> output(2, std::vector<float>(kBlock));
    float* out[] = {output[0].data(), output[1].data()};
    int index = 0;
    for (auto _ : state)
    {
        const int offset = (index % kNumBlocks) * kBlock;
        float* in[] = {const_cast<float*>(programme[0].data()) + offset,
                       const_cast<float*>(programme[1].data()) + offset};
        automate(host, index);
        host.ProcessBuffers(in, out, kBlock);
        benchmark::DoNotOptimize(output[0].data());
        benchmark::ClobberMemory();
        ++index;
    }
    state.counters["per_stereo_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CorvaneCompressorProcessorSteady(benchmark::State& state)
{
    RunBlocks(state, [](aaxtest::FrameworkPluginHost&, int) {});
}

// Every block moves every continuous parameter, handed over as host parameter changes.
void BM_CorvaneCompressorProcessorAutomation(benchmark::State& state)
{
    RunBlocks(state,
              [](aaxtest::FrameworkPluginHost& host, int block)
              {
                  const double x = 0.5 + 0.5 * std::sin(0.05 * block);
                  host.QueueForProcessor(params::kThreshold, x);
                  host.QueueForProcessor(params::kRatio, 0.6 * x);
                  host.QueueForProcessor(params::kAttack, x);
                  host.QueueForProcessor(params::kRelease, x);
                  host.QueueForProcessor(params::kInputGain, 0.33 + 0.33 * x);
                  host.QueueForProcessor(params::kMakeUpGain, 0.3 * x);
                  host.QueueForProcessor(params::kBlend, 0.5 + 0.5 * x);
              });
}

// The steady setting through the built module's render procedure, as an AAX host calls it: the
// wrapper's 32-bit buffers, host changes and timers on top of the processor.
void BM_CorvaneCompressorModuleSteady(benchmark::State& state)
{
    aaxbench::RenderModule(state, CORVANE_COMPRESSOR_AAX_MODULE,
                           {{std::to_string(params::kThreshold), 0.5},
                            {std::to_string(params::kRatio), 0.5},
                            {std::to_string(params::kMakeUpGain), 6.0 / 40.0},
                            {std::to_string(params::kAutoRelease), state.range(0) != 0 ? 1.0 : 0.0}},
                           MakeProgramme(), kBlock);
}
} // namespace

BENCHMARK(BM_CorvaneCompressorProcessorSteady)->ArgName("autoRelease")->Arg(1)->Arg(0);
BENCHMARK(BM_CorvaneCompressorProcessorAutomation)->ArgName("autoRelease")->Arg(1)->Arg(0);
BENCHMARK(BM_CorvaneCompressorModuleSteady)->ArgName("autoRelease")->Arg(1)->Arg(0);

BENCHMARK_MAIN();
