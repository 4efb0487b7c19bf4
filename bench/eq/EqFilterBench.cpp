#include "CHighShelf.h"
#include "CHighpass.h"
#include "CLowShelf.h"
#include "CLowpass.h"
#include "CParametric.h"
#include "StereoBandChain.h"

#include "../OnCodePath.h"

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
// The EQ's twelve filters in the chain's order, prepared.
struct Chain
{
    Chain()
    {
        forEachFilter([](tolvan::CFilter& filter) { filter.prepare(kSampleRate); });
    }

    template <typename Function> void forEachFilter(Function&& function)
    {
        for (const auto& band : bands)
            for (auto* filter : band)
                function(*filter);
    }

    // Every band active and away from flat, both channels alike; position 0..1 sweeps all of them.
    void moveTo(double position)
    {
        forEachFilter([position](tolvan::CFilter& filter) { moveFilterTo(filter, position); });
    }

    // The same for band k alone.
    void moveBandTo(int k, double position)
    {
        for (auto* filter : bands[k])
            moveFilterTo(*filter, position);
    }

    static void moveFilterTo(tolvan::CFilter& filter, double position)
    {
        const double low = filter.getMinFrequency(), high = filter.getMaxFrequency();
        filter.setFrequency(low + (high - low) * position * position);
        filter.setGain(32.0 * position - 16.0);
        filter.setQ(0.667 + 3.333 * position);
    }

    void settle()
    {
        forEachFilter([](tolvan::CFilter& filter) { filter.settle(); });
    }

    tolvan::CHighpass highPass[2];
    tolvan::CParametric lowMid[2], highMid[2];
    tolvan::CHighShelf highShelf[2];
    tolvan::CLowShelf lowShelf[2];
    tolvan::CLowpass lowPass[2];
    tolvan::CFilter* const bands[tolvan::StereoBandChain::kNumBands][2] = {
        {&highPass[0], &highPass[1]},   {&lowMid[0], &lowMid[1]},     {&highMid[0], &highMid[1]},
        {&highShelf[0], &highShelf[1]}, {&lowShelf[0], &lowShelf[1]}, {&lowPass[0], &lowPass[1]}};
};

void reportPerStereoSample(benchmark::State& state)
{
    state.SetLabel(tolvan::StereoBandChain::instructionSetName());
    state.counters["per_stereo_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlockSize,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The chain over the test signal, block after block, as the engine runs it; beforeBlock(index) may
// move the bands first.
template <typename BeforeBlock> void runChain(benchmark::State& state, Chain& chain, BeforeBlock beforeBlock)
{
    const std::vector<double> signal = testSignal();
    std::vector<double> left = signal, right = signal;
    tolvan::StereoBandChain::Workspace workspace;
    int blockIndex = 0;
    for (auto _ : state)
    {
        beforeBlock(++blockIndex);
        left = signal;
        right = signal;
        tolvan::StereoBandChain::process(chain.bands, left.data(), right.data(), kBlockSize, workspace);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    reportPerStereoSample(state);
}

// The EQ's six bands on a stereo pair, as the engine runs them: one pass per sample for all bands,
// on the code path picked for this processor.
void stereoChain(benchmark::State& state)
{
    Chain chain;
    chain.forEachFilter(
        [](tolvan::CFilter& filter)
        {
            filter.setFrequency(filter.getMinFrequency() * 3.1);
            filter.setGain(5.5);
            filter.setQ(1.7);
        });
    chain.settle();
    runChain(state, chain, [](int) {});
}
// The same on each code path the processor has (0 SSE2, 1 AVX2+FMA, 2 AVX-512VL).
void stereoChainOnPath(benchmark::State& state)
{
    benchsupport::runOnCodePath<tolvan::StereoBandChain>(state, 0, stereoChain);
}

// The chain with every band's targets moving at every block, both channels alike, as under dense host
// automation: ramps, reinterpolation and glides at every update step (the low shelf's every 17
// samples). No parameter hand-over: the bands' own cost.
void stereoChainAutomated(benchmark::State& state)
{
    Chain chain;
    chain.moveTo(0.5);
    chain.settle();
    runChain(state, chain,
             [&chain](int blockIndex) { chain.moveTo(0.5 + 0.4 * std::sin(0.05 * blockIndex)); });
}

// The same with one band's targets moving (0 high-pass, 1 and 2 the bells, 3 high shelf, 4 low
// shelf, 5 low-pass) and the others still: what each band's update steps cost.
void stereoChainAutomatedBand(benchmark::State& state)
{
    const int k = static_cast<int>(state.range(0));
    Chain chain;
    chain.moveTo(0.5);
    chain.settle();
    runChain(state, chain,
             [&chain, k](int blockIndex) { chain.moveBandTo(k, 0.5 + 0.4 * std::sin(0.05 * blockIndex)); });
}
} // namespace

BENCHMARK(stereoChain);
BENCHMARK(stereoChainOnPath)->ArgName("path")->DenseRange(0, 2);
BENCHMARK(stereoChainAutomated);
BENCHMARK(stereoChainAutomatedBand)->ArgName("band")->DenseRange(0, tolvan::StereoBandChain::kNumBands - 1);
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
