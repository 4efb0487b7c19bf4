// The pipeline with AVX-512VL: the same 256-bit operations as the AVX2 build, but with 32 registers,
// enough to keep the whole history of the chain in registers. This file alone is compiled for those
// instructions and runs only where the processor has them.
#include "BandPipelineAvxOps.h"

namespace
{
struct Avx512VlOps : AvxOps
{
    static constexpr bool kOlderHistoryInRegisters = true; // 32 registers hold it all
    static constexpr bool kNewestInputInRegisters = true;
};
} // namespace

#include "BandPipelineKernel.h"

tolvan::pipeline::Kernel tolvan::pipeline::avx512VlKernel(int numGroups, int mixGroup)
{
    return selectKernel<Avx512VlOps>(numGroups, mixGroup);
}
