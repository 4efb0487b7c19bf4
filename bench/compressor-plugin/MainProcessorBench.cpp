#include "CompressorParameters.h"
#include "MainProcessor.h"
#include "ParameterTreeOwner.h"
#include "PluginFilter.h"

#include "../Vst3HostAutomation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

juce::String ardixPluginSuite::getProductName()
{
    return "Quorindal Corvane Compressor";
}

namespace
{
namespace id = corvane::ParameterIds;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kNumBlocks = 64; // about 0.7 s of programme, cycled

/** The parameter tree, owned by a bare processor as the shell owns it in the plug-in. */
class TreeOwner : public testsupport::ParameterTreeOwner
{
public:
    TreeOwner() : ParameterTreeOwner(corvane::createParameterLayout()) { resolved.reserve(16); }

    /** What JUCE's VST3 wrapper does with a host's automation of a parameter for a block. */
    void automate(const char* parameterId, float normalised)
    {
        benchsupport::automateAsVst3Host(parameter(parameterId), normalised);
    }

    /** Resolved once, as the wrapper holds its parameters. */
    juce::AudioProcessorParameter& parameter(const char* parameterId)
    {
        for (auto& [id, found] : resolved)
            if (id == parameterId)
                return *found;
        resolved.emplace_back(parameterId, tree.getParameter(parameterId));
        return *resolved.back().second;
    }

private:
    std::vector<std::pair<const char*, juce::AudioProcessorParameter*>> resolved;
    benchsupport::Vst3ControllerStandIn controller{*this};
};

// Stereo programme whose level moves through and above the threshold.
juce::AudioBuffer<double> makeProgramme()
{
    juce::AudioBuffer<double> programme(2, kBlock * kNumBlocks);
    for (int n = 0; n < programme.getNumSamples(); ++n)
    {
        const double envelope = 0.55 + 0.45 * std::sin(2.0 * M_PI * 3.0 * n / kRate);
        programme.setSample(0, n, envelope * std::sin(2.0 * M_PI * 220.0 * n / kRate));
        programme.setSample(1, n, envelope * std::sin(2.0 * M_PI * 331.0 * n / kRate + 0.7));
    }
    return programme;
}

// A setting that compresses nearly every sample: -30 dB, 4:1, +6 dB make-up.
void setUp(TreeOwner& owner, bool autoRelease)
{
    owner.automate(id::threshold, 0.5f);
    owner.automate(id::ratio, 0.5f);
    owner.automate(id::makeUpGain, 6.0f / 40.0f);
    owner.automate(id::autoRelease, autoRelease ? 1.0f : 0.0f);
}

// Seconds per stereo sample, printed with an SI prefix (n = ns), and the code path that ran.
void reportPerStereoSample(benchmark::State& state)
{
    state.SetLabel(corvane::CComp::instructionSetName());
    state.counters["per_stereo_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Automate> void runBlocks(benchmark::State& state, Automate automate)
{
    TreeOwner owner;
    setUp(owner, state.range(0) != 0);
    corvane::MainProcessor processor(owner.tree, kRate, kBlock, 2);
    const auto programme = makeProgramme();
    juce::AudioBuffer<double> block(2, kBlock);
    int index = 0;
    for (auto _ : state)
    {
        const int offset = (index % kNumBlocks) * kBlock;
        block.copyFrom(0, 0, programme, 0, offset, kBlock);
        block.copyFrom(1, 0, programme, 1, offset, kBlock);
        automate(owner, index);
        processor.process(block);
        benchmark::DoNotOptimize(block.getWritePointer(0));
        benchmark::ClobberMemory();
        ++index;
    }
    // Includes copying the block in.
    reportPerStereoSample(state);
}

void BM_MainProcessorSteady(benchmark::State& state)
{
    runBlocks(state, [](TreeOwner&, int) {});
}

// Every block moves every continuous parameter through its parameter object, as a host's automation
// does: the coefficients are recomputed each block and the gains and the blend slew all the time.
void BM_MainProcessorAutomation(benchmark::State& state)
{
    runBlocks(state,
              [](TreeOwner& owner, int block)
              {
                  const auto x = static_cast<float>(0.5 + 0.5 * std::sin(0.05 * block));
                  owner.automate(id::threshold, x);
                  owner.automate(id::ratio, 0.6f * x);
                  owner.automate(id::attack, x);
                  owner.automate(id::release, x);
                  owner.automate(id::inputGain, 0.33f + 0.33f * x);
                  owner.automate(id::makeUpGain, 0.3f * x);
                  owner.automate(id::blend, 0.5f + 0.5f * x);
              });
}

// The plug-in as a 32-bit float host drives it: the shell's copies into and out of its double buffer
// around the same engine and setting as BM_MainProcessorSteady.
void BM_FloatPathSteady(benchmark::State& state)
{
    ardixPluginSuite::PluginFilter filter{corvane::createParameterLayout(),
                                          [](ardixPluginSuite::PluginFilter& f)
                                          {
                                              return std::make_unique<corvane::MainProcessor>(
                                                  f.getValueTreeState(), f.getSampleRate(), f.getBlockSize(),
                                                  2);
                                          },
                                          nullptr};
    const auto set = [&filter](const char* parameterId, float normalised)
    { filter.getValueTreeState().getParameter(parameterId)->setValueNotifyingHost(normalised); };
    set(id::threshold, 0.5f);
    set(id::ratio, 0.5f);
    set(id::makeUpGain, 6.0f / 40.0f);
    set(id::autoRelease, state.range(0) != 0 ? 1.0f : 0.0f);
    filter.setRateAndBufferSizeDetails(kRate, kBlock);
    filter.prepareToPlay(kRate, kBlock);

    const auto programme = makeProgramme();
    juce::AudioBuffer<float> floatProgramme(2, programme.getNumSamples());
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < programme.getNumSamples(); ++n)
            floatProgramme.setSample(c, n, static_cast<float>(programme.getSample(c, n)));
    juce::AudioBuffer<float> block(2, kBlock);
    juce::MidiBuffer midi;
    int index = 0;
    for (auto _ : state)
    {
        // The host's buffer arrives filled: a plain copy stands in for that.
        const int offset = (index % kNumBlocks) * kBlock;
        block.copyFrom(0, 0, floatProgramme, 0, offset, kBlock);
        block.copyFrom(1, 0, floatProgramme, 1, offset, kBlock);
        filter.processBlock(block, midi);
        benchmark::DoNotOptimize(block.getWritePointer(0));
        benchmark::ClobberMemory();
        ++index;
    }
    reportPerStereoSample(state);
}

// The host bypass: two copies of the block and nothing else.
void BM_MainProcessorBypassed(benchmark::State& state)
{
    TreeOwner owner;
    setUp(owner, true);
    corvane::MainProcessor processor(owner.tree, kRate, kBlock, 2);
    const auto programme = makeProgramme();
    juce::AudioBuffer<double> block(2, kBlock);
    block.copyFrom(0, 0, programme, 0, 0, kBlock);
    block.copyFrom(1, 0, programme, 1, 0, kBlock);
    for (auto _ : state)
    {
        processor.processBypassed(block);
        benchmark::DoNotOptimize(block.getWritePointer(0));
        benchmark::ClobberMemory();
    }
    reportPerStereoSample(state);
}
} // namespace

BENCHMARK(BM_MainProcessorSteady)->ArgName("autoRelease")->Arg(1)->Arg(0);
BENCHMARK(BM_MainProcessorAutomation)->ArgName("autoRelease")->Arg(1)->Arg(0);
BENCHMARK(BM_MainProcessorBypassed);
BENCHMARK(BM_FloatPathSteady)->ArgName("autoRelease")->Arg(1)->Arg(0);

int main(int argc, char** argv)
{
    // The parameter tree starts a timer, which wants JUCE's message system.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
