#pragma once

// Runs a benchmark on one of the code paths an engine can pick (0 SSE2, 1 AVX2+FMA, 2 AVX-512VL),
// given as the benchmark's argument `argument`, and puts the engine's own pick back afterwards.
#include <benchmark/benchmark.h>

namespace benchsupport
{
template <typename Engine, typename Run> void runOnCodePath(benchmark::State& state, int argument, Run run)
{
    const auto chosen = Engine::instructionSet();
    if (!Engine::useInstructionSet(static_cast<typename Engine::InstructionSet>(state.range(argument))))
    {
        state.SkipWithError("not on this processor");
        return;
    }
    run(state);
    Engine::useInstructionSet(chosen);
}
} // namespace benchsupport
