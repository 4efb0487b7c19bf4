// The low shelf's batched update steps with AVX2. This file alone is compiled for those instructions
// and runs only where the processor has them.
#include "LowShelfStepsKernel.h"

tolvan::lowShelfSteps::Kernel tolvan::lowShelfSteps::avx2FmaKernel()
{
    return &LowShelfStepsKernel<4, 4>::run;
}
