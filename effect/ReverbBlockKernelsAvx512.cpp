// The block loops built for AVX-512 (this file alone is compiled with the
// AVX-512 foundation and its 256-bit extensions, without FMA); called only
// when the processor reports them.
#include "ReverbBlockKernelLoops.h"

const ReverbBlockKernels& avx512ReverbBlockKernels()
{
    static constexpr ReverbBlockKernels kernels = kernelsNamed("avx512");
    return kernels;
}
