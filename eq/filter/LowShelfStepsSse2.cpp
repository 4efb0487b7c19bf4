// The low shelf's batched update steps on the baseline instruction set of every x86-64 processor.
#include "LowShelfStepsKernel.h"

tolvan::lowShelfSteps::Kernel tolvan::lowShelfSteps::sse2Kernel()
{
    return &LowShelfStepsKernel<2, 2>::run;
}
