// The pipeline with AVX2 and FMA: one 256-bit register per four lanes. This file alone is compiled
// for those instructions and runs only where the processor has them.
#include "BandPipelineAvxOps.h"

#include "BandPipelineKernel.h"

tolvan::pipeline::Kernel tolvan::pipeline::avx2FmaKernel(int numGroups, int mixGroup)
{
    return selectKernel<AvxOps>(numGroups, mixGroup);
}
