// The low shelf's batched update steps with AVX-512: a vector holds all the steps of a window. This
// file alone is compiled for those instructions and runs only where the processor has them.
#include "LowShelfStepsKernel.h"

tolvan::lowShelfSteps::Kernel tolvan::lowShelfSteps::avx512VlKernel()
{
    return &LowShelfStepsKernel<8, 4>::run;
}
