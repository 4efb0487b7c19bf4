#include "CComp.h"

#include "../OnCodePath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kNumBlocks = 64; // about 0.7 s of programme, cycled

// Stereo programme material whose level moves through and above the threshold.
struct Programme
{
    std::vector<double> left, right;

    Programme() : left(kBlock * kNumBlocks), right(kBlock * kNumBlocks)
    {
        for (int n = 0; n < kBlock * kNumBlocks; ++n)
        {
            const double envelope = 0.55 + 0.45 * std::sin(2.0 * M_PI * 3.0 * n / kRate);
            left[n] = envelope * std::sin(2.0 * M_PI * 220.0 * n / kRate);
            right[n] = envelope * std::sin(2.0 * M_PI * 331.0 * n / kRate + 0.7);
        }
    }
};

// A setting that compresses nearly every sample (-30 dB, 4:1, +6 dB make-up), started settled.
void setUp(corvane::CComp& engine)
{
    engine.setSampleRate(kRate);
    engine.setInputGain(0.0);
    engine.setRatio(4.0);
    engine.setThreshold(-30.0);
    engine.setAutoRelease(true);
    engine.setAttack(0.5);
    engine.setRelease(1.0);
    engine.setOutputMetering(false);
    engine.setMakeUpGain(6.0);
    engine.setBlend(1.0);
    engine.settle();
}

template <typename Automate>
void runBlocks(benchmark::State& state, corvane::CComp& engine, Automate automate)
{
    const Programme programme;
    std::vector<double> left(kBlock), right(kBlock);
    double* channels[2] = {left.data(), right.data()};
    int block = 0;
    for (auto _ : state)
    {
        const int offset = (block % kNumBlocks) * kBlock;
        std::copy_n(programme.left.begin() + offset, kBlock, left.begin());
        std::copy_n(programme.right.begin() + offset, kBlock, right.begin());
        automate(engine, block);
        engine.process(channels, nullptr, kBlock);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
        ++block;
    }
    state.SetLabel(corvane::CComp::instructionSetName());
    // Seconds per stereo sample, printed with an SI prefix (n = ns). Includes copying the block in.
    state.counters["per_stereo_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CCompSteady(benchmark::State& state)
{
    corvane::CComp engine;
    setUp(engine);
    engine.setAutoRelease(state.range(0) != 0);
    runBlocks(state, engine, [](corvane::CComp&, int) {});
}

// The same on each code path the processor has (0 SSE2, 1 AVX2+FMA, 2 AVX-512VL).
void BM_CCompSteadyOnPath(benchmark::State& state)
{
    benchsupport::runOnCodePath<corvane::CComp>(state, 1, BM_CCompSteady);
}

// Every block moves all continuous parameters, so the coefficients are recomputed at every block
// and the input gain, make-up gain and blend slew all the time.
void BM_CCompAutomation(benchmark::State& state)
{
    corvane::CComp engine;
    setUp(engine);
    engine.setAutoRelease(state.range(0) != 0);
    runBlocks(state, engine,
              [](corvane::CComp& e, int block)
              {
                  const double x = 0.5 + 0.5 * std::sin(0.05 * block);
                  e.setThreshold(-50.0 + 40.0 * x);
                  e.setRatio(1.5 + 8.5 * x);
                  e.setAttack(x);
                  e.setRelease(0.1 + 3.9 * x);
                  e.setInputGain(-6.0 + 12.0 * x);
                  e.setMakeUpGain(12.0 * x);
                  e.setBlend(0.5 + 0.5 * x);
              });
}

// Only the curve moves (threshold and ratio every block); the gains stay settled.
void BM_CCompCurveAutomation(benchmark::State& state)
{
    corvane::CComp engine;
    setUp(engine);
    engine.setAutoRelease(state.range(0) != 0);
    runBlocks(state, engine,
              [](corvane::CComp& e, int block)
              {
                  const double x = 0.5 + 0.5 * std::sin(0.05 * block);
                  e.setThreshold(-50.0 + 40.0 * x);
                  e.setRatio(1.5 + 8.5 * x);
              });
}

// Worst case for the gains: input and make-up gain swing 12 dB every 0.1 s, so both slew at every
// sample and need a power of ten each.
void BM_CCompGainSweep(benchmark::State& state)
{
    corvane::CComp engine;
    setUp(engine);
    engine.setAutoRelease(state.range(0) != 0);
    runBlocks(state, engine,
              [](corvane::CComp& e, int block)
              {
                  const bool up = (block / 10) % 2 == 0;
                  e.setInputGain(up ? 6.0 : -6.0);
                  e.setMakeUpGain(up ? 0.0 : 12.0);
              });
}

} // namespace

BENCHMARK(BM_CCompSteady)->ArgName("autoRelease")->Arg(1)->Arg(0);
BENCHMARK(BM_CCompSteadyOnPath)->ArgNames({"autoRelease", "path"})->ArgsProduct({{1, 0}, {0, 1, 2}});
BENCHMARK(BM_CCompAutomation)->ArgName("autoRelease")->Arg(1)->Arg(0);
BENCHMARK(BM_CCompCurveAutomation)->ArgName("autoRelease")->Arg(1)->Arg(0);
BENCHMARK(BM_CCompGainSweep)->ArgName("autoRelease")->Arg(1)->Arg(0);
