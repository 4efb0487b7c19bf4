#include "CHighShelf.h"
#include "CHighpass.h"
#include "CLowShelf.h"
#include "CLowpass.h"
#include "CParametric.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int kBlockSize = 512;
constexpr double kSampleRate = 48000.0;

std::vector<double> testSignal()
{
    std::vector<double> block(kBlockSize);
    for (int i = 0; i < kBlockSize; ++i)
        block[i] = 0.5 * std::sin(0.031 * i) + 0.25 * std::sin(0.77 * i);
    return block;
}

void reportPerSample(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kBlockSize);
    state.counters["per_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlockSize,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Parameters held still: only the section arithmetic and the glide at each update step.
template <typename Band> void steadyState(benchmark::State& state)
{
    Band band;
    band.prepare(kSampleRate);
    band.setFrequency(band.getMinFrequency() * 3.1);
    band.setGain(5.5);
    band.setQ(1.7);
    const std::vector<double> signal = testSignal();
    std::vector<double> block = signal;
    for (int i = 0; i < 2000; ++i)
        band.process(block.data(), kBlockSize);
    for (auto _ : state)
    {
        block = signal;
        band.process(block.data(), kBlockSize);
        benchmark::DoNotOptimize(block.data());
    }
    reportPerSample(state);
}

// Targets keep moving, so every update step ramps and reinterpolates.
template <typename Band> void ramping(benchmark::State& state)
{
    Band band;
    band.prepare(kSampleRate);
    const std::vector<double> signal = testSignal();
    std::vector<double> block = signal;
    bool up = false;
    for (auto _ : state)
    {
        up = !up;
        band.setGain(up ? 12.0 : -12.0);
        band.setFrequency(up ? band.getMaxFrequency() : band.getMinFrequency());
        band.setQ(up ? 3.5 : 0.8);
        block = signal;
        band.process(block.data(), kBlockSize);
        benchmark::DoNotOptimize(block.data());
    }
    reportPerSample(state);
}
} // namespace

BENCHMARK_TEMPLATE(steadyState, tolvan::CParametric);
BENCHMARK_TEMPLATE(steadyState, tolvan::CHighShelf);
BENCHMARK_TEMPLATE(steadyState, tolvan::CLowShelf);
BENCHMARK_TEMPLATE(steadyState, tolvan::CHighpass);
BENCHMARK_TEMPLATE(steadyState, tolvan::CLowpass);
BENCHMARK_TEMPLATE(ramping, tolvan::CParametric);
BENCHMARK_TEMPLATE(ramping, tolvan::CHighShelf);
BENCHMARK_TEMPLATE(ramping, tolvan::CLowShelf);
BENCHMARK_TEMPLATE(ramping, tolvan::CHighpass);
BENCHMARK_TEMPLATE(ramping, tolvan::CLowpass);

BENCHMARK_MAIN();
