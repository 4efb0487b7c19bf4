#pragma once

// Opening a product editor (built, drawn once, closed) and one tick of its 30 Hz timer while nothing
// changes. The first open in a process also decodes the fonts, the knob strips and the background;
// every later open reuses them. The timer's share of one core is 30 times the time of one tick.
#include "PluginEditor.h"
#include "PluginFilter.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

namespace editorbench
{
using ardixPluginSuite::PluginFilter;

/** What a host's open does: make the editor, draw it once, and later close it. */
template <typename MakeFilter> void openEditor(benchmark::State& state, MakeFilter makeFilter)
{
    auto filter = makeFilter();
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(filter->createEditor());
        auto image = editor->createComponentSnapshot(editor->getLocalBounds());
        benchmark::DoNotOptimize(image);
    }
}

/** Ticks of the editor's timer with an engine running and no value changing. */
template <typename MakeFilter> void tickTimer(benchmark::State& state, MakeFilter makeFilter)
{
    auto filter = makeFilter();
    filter->prepareToPlay(48000.0, 512);
    std::unique_ptr<ardixPluginSuite::PluginEditor> editor(
        dynamic_cast<ardixPluginSuite::PluginEditor*>(filter->createEditor()));
    editor->stopTimer(); // ticked by hand below
    editor->timerCallback();
    for (auto _ : state)
        editor->timerCallback();
    editor.reset();
    filter->releaseResources();
}

/** Runs the registered benchmarks with JUCE's GUI side alive for the whole run. */
inline int runBenchmarks(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
} // namespace editorbench

/** Registers the product's benchmarks; the first runs once and pays for decoding the shared assets. */
#define ARDIX_EDITOR_BENCHMARKS(Product, makeFilter)                                                         \
    void BM_First##Product##EditorOpenInTheProcess(benchmark::State& state)                                  \
    {                                                                                                        \
        editorbench::openEditor(state, makeFilter);                                                          \
    }                                                                                                        \
    BENCHMARK(BM_First##Product##EditorOpenInTheProcess)->Iterations(1)->Unit(benchmark::kMillisecond);      \
    void BM_Open##Product##Editor(benchmark::State& state)                                                   \
    {                                                                                                        \
        editorbench::openEditor(state, makeFilter);                                                          \
    }                                                                                                        \
    BENCHMARK(BM_Open##Product##Editor)->Unit(benchmark::kMillisecond);                                      \
    void BM_##Product##EditorTimerTick(benchmark::State& state)                                              \
    {                                                                                                        \
        editorbench::tickTimer(state, makeFilter);                                                           \
    }                                                                                                        \
    BENCHMARK(BM_##Product##EditorTimerTick);
