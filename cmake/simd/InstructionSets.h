#pragma once

// The instruction sets the DSP code is built for besides the x86-64 baseline (see ArdixSimd.cmake),
// and the processor check that picks one at run time. Each set needs every set before it.
#include <atomic>

namespace ardixPluginSuite::simd
{
enum class InstructionSet
{
    sse2,     // every x86-64 processor
    avx2Fma,  // AVX2 with fused multiply-add
    avx512Vl, // the same with AVX-512VL: 32 vector registers and a few more instructions
};

// The largest set this processor (and its operating system) runs.
inline InstructionSet bestInstructionSet()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    const bool avx2Fma = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if (avx2Fma && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl"))
        return InstructionSet::avx512Vl;
    if (avx2Fma)
        return InstructionSet::avx2Fma;
#endif
    return InstructionSet::sse2;
}

inline bool runsOn(InstructionSet set, InstructionSet best)
{
    return static_cast<int>(set) <= static_cast<int>(best);
}

inline const char* nameOf(InstructionSet set)
{
    switch (set)
    {
    case InstructionSet::avx512Vl:
        return "AVX-512VL";
    case InstructionSet::avx2Fma:
        return "AVX2+FMA";
    case InstructionSet::sse2:
        break;
    }
    return "SSE2";
}

// The code path one engine runs: the best this processor has, unless a test or benchmark picks
// another one it has. Any thread.
class Selection
{
public:
    InstructionSet current() const { return selected.load(std::memory_order_relaxed); }
    const char* currentName() const { return nameOf(current()); }
    // False (and no change) when the processor lacks the set.
    bool use(InstructionSet set)
    {
        if (!runsOn(set, best))
            return false;
        selected.store(set, std::memory_order_relaxed);
        return true;
    }

private:
    const InstructionSet best = bestInstructionSet();
    std::atomic<InstructionSet> selected{best};
};
} // namespace ardixPluginSuite::simd
