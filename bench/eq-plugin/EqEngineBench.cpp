// The VST3 EQ's whole engine: six stereo bands, output gain and meter, on 512-sample double blocks.
#include "EqParameters.h"
#include "MainProcessor.h"
#include "PluginFilter.h"
#include "../Vst3HostAutomation.h"

#include "../OnCodePath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

juce::String ardixPluginSuite::getProductName()
{
    return "Quorindal Tolvan EQ";
}

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

const char* const automatedIds[] = {
    "hiPassFreq", "lowShelfFreq", "lowShelfGain", "lowMidFreq",  "lowMidGain",  "lowMidQ", "hiMidFreq",
    "hiMidGain",  "hiMidQ",       "hiShelfFreq",  "hiShelfGain", "lowPassFreq", "gain"};

struct Engine
{
    Engine()
    {
        filter.setRateAndBufferSizeDetails(sampleRate, blockSize);
        // Every band does some work: gains away from 0 dB, filters inside the audio band.
        set("hiPassFreq", 0.4f);
        set("lowShelfGain", 0.7f);
        set("lowMidGain", 0.3f);
        set("hiMidGain", 0.65f);
        set("hiShelfGain", 0.6f);
        set("lowPassFreq", 0.8f);
        set("gain", 0.55f);
        engine =
            std::make_unique<tolvan::MainProcessor>(filter.getValueTreeState(), sampleRate, blockSize, 2);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                signal.setSample(c, i, 0.5 * std::sin(0.031 * i + c) + 0.25 * std::sin(0.77 * i));
        for (const auto* id : automatedIds)
            automated.push_back(filter.getValueTreeState().getParameter(id));
    }

    void set(const char* id, float normalised)
    {
        filter.getValueTreeState().getParameter(id)->setValueNotifyingHost(normalised);
    }

    void processOneBlock()
    {
        block.makeCopyOf(signal, true);
        engine->process(block);
        benchmark::DoNotOptimize(block.getReadPointer(0));
    }

    juce::ScopedJuceInitialiser_GUI juce;
    ardixPluginSuite::PluginFilter filter{tolvan::createParameterLayout(), nullptr, nullptr};
    std::unique_ptr<tolvan::MainProcessor> engine;
    juce::AudioBuffer<double> signal{2, blockSize};
    juce::AudioBuffer<double> block{2, blockSize};
    benchsupport::Vst3ControllerStandIn controller{filter};
    std::vector<juce::AudioProcessorParameter*> automated; // in the order of automatedIds
};

void reportPerStereoSample(benchmark::State& state)
{
    state.SetLabel(tolvan::StereoBandChain::instructionSetName());
    state.counters["per_stereo_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * blockSize,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void steady(benchmark::State& state)
{
    Engine eq;
    for (int i = 0; i < 500; ++i)
        eq.processOneBlock();
    for (auto _ : state)
        eq.processOneBlock();
    reportPerStereoSample(state);
}

// The same on each code path the processor has (0 SSE2, 1 AVX2+FMA, 2 AVX-512VL).
void steadyOnPath(benchmark::State& state)
{
    benchsupport::runOnCodePath<tolvan::StereoBandChain>(state, 0, steady);
}

// As a VST3 host's automation reaches the plug-in through JUCE's wrapper at the start of a block.
void moveEveryParameter(Engine& eq, int blockIndex)
{
    const float position = 0.5f + 0.4f * static_cast<float>(std::sin(0.05 * blockIndex));
    for (auto* parameter : eq.automated)
        benchsupport::automateAsVst3Host(*parameter, position);
}

// Every parameter moves at every block, as under dense host automation; the timing includes handing
// the 13 values to the engine through the parameters, as a host's automation does.
void automated(benchmark::State& state)
{
    Engine eq;
    int blockIndex = 0;
    for (auto _ : state)
    {
        moveEveryParameter(eq, ++blockIndex);
        eq.processOneBlock();
    }
    reportPerStereoSample(state);
}

// The same with the low shelf's two parameters held still: what the other bands' automation costs.
void automatedLowShelfStill(benchmark::State& state)
{
    Engine eq;
    int blockIndex = 0;
    for (auto _ : state)
    {
        const float position = 0.5f + 0.4f * static_cast<float>(std::sin(0.05 * ++blockIndex));
        for (size_t i = 0; i < eq.automated.size(); ++i)
            if (i != 1 && i != 2) // lowShelfFreq, lowShelfGain
                benchsupport::automateAsVst3Host(*eq.automated[i], position);
        eq.processOneBlock();
    }
    reportPerStereoSample(state);
}

// What the parameter hand-over alone costs per block (JUCE's parameters and listeners, then the
// filters' targets).
void automationDeliveryOnly(benchmark::State& state)
{
    Engine eq;
    int blockIndex = 0;
    for (auto _ : state)
        moveEveryParameter(eq, ++blockIndex);
    reportPerStereoSample(state);
}

// The plug-in as a 32-bit float host drives it: the shell's copies into and out of its double buffer
// around the same engine, under the shell's flush-to-zero scope.
void floatPathSteady(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ardixPluginSuite::PluginFilter filter{tolvan::createParameterLayout(),
                                          [](ardixPluginSuite::PluginFilter& f)
                                          {
                                              return std::make_unique<tolvan::MainProcessor>(
                                                  f.getValueTreeState(), f.getSampleRate(), f.getBlockSize(),
                                                  2);
                                          },
                                          nullptr};
    filter.setRateAndBufferSizeDetails(sampleRate, blockSize);
    for (const auto& [id, value] : {std::pair{"hiPassFreq", 0.4f},
                                    {"lowShelfGain", 0.7f},
                                    {"lowMidGain", 0.3f},
                                    {"hiMidGain", 0.65f},
                                    {"hiShelfGain", 0.6f},
                                    {"lowPassFreq", 0.8f},
                                    {"gain", 0.55f}})
        filter.getValueTreeState().getParameter(id)->setValueNotifyingHost(value);
    filter.prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> signal(2, blockSize), block(2, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            signal.setSample(c, i,
                             static_cast<float>(0.5 * std::sin(0.031 * i + c) + 0.25 * std::sin(0.77 * i)));
    juce::MidiBuffer midi;
    for (int i = 0; i < 500; ++i)
    {
        block.makeCopyOf(signal, true);
        filter.processBlock(block, midi);
    }
    for (auto _ : state)
    {
        block.makeCopyOf(signal, true);
        filter.processBlock(block, midi);
        benchmark::DoNotOptimize(block.getReadPointer(0));
    }
    reportPerStereoSample(state);
}

BENCHMARK(steady);
BENCHMARK(steadyOnPath)->ArgName("path")->DenseRange(0, 2);
BENCHMARK(floatPathSteady);
BENCHMARK(automated);
BENCHMARK(automatedLowShelfStill);
BENCHMARK(automationDeliveryOnly);
} // namespace

BENCHMARK_MAIN();
