// The compressor's vector functions with AVX2 and FMA: four
// lanes. This file alone is compiled for those instructions and runs only where the processor has them.
#include "VectorMathAvxOps.h"

#include "CompressorStagesKernel.h"

const corvane::stages::Functions corvane::stages::avx2Fma = stagesOf<AvxOps>();
