// The block loops built for AVX2 (this file alone is compiled with -mavx2 and
// without FMA); called only when the processor reports AVX2.
#include "ReverbBlockKernelLoops.h"

const ReverbBlockKernels& avx2ReverbBlockKernels()
{
    static constexpr ReverbBlockKernels kernels = kernelsNamed("avx2");
    return kernels;
}
