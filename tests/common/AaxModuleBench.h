#pragma once

// A built AAX module rendered as an AAX host renders it, for the benchmarks: the module loaded and
// registered by the AAX test host's library (link aax_host), one stereo instance at 48 kHz, host
// changes set before the first block, then one render call per iteration on a cycled programme.

#include "AAXHostSession.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace aaxbench
{
// Parameter id and normalised value, as the host sets them.
using HostSettings = std::vector<std::pair<std::string, double>>;

inline void RenderModule(benchmark::State& state, const char* module, const HostSettings& settings,
                         const std::vector<std::vector<float>>& programme, int blockSize)
{
    std::string error;
    const auto session = ardix::aaxhost::AAXHostSession::open(module, error);
    auto instance = session ? session->instantiate(48000.0f, 2, error) : nullptr;
    if (!instance)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    for (const auto& [id, value] : settings)
        instance->setParameter(id, value);

    std::vector<std::vector<float>> output(2, std::vector<float>(static_cast<size_t>(blockSize)));
    float* out[] = {output[0].data(), output[1].data()};
    const int blocks = static_cast<int>(programme[0].size()) / blockSize;
    int index = 0;
    for (auto _ : state)
    {
        const int offset = (index++ % blocks) * blockSize;
        float* in[] = {const_cast<float*>(programme[0].data()) + offset,
                       const_cast<float*>(programme[1].data()) + offset};
        instance->render(in, out, blockSize);
        benchmark::DoNotOptimize(output[0].data());
        benchmark::ClobberMemory();
    }
    state.counters["per_stereo_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * blockSize,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    instance.reset(); // before the module goes
}
} // namespace aaxbench
