// The block loops for the instruction set the whole build targets.
#include "ReverbBlockKernelLoops.h"

const ReverbBlockKernels& baselineReverbBlockKernels()
{
    static constexpr ReverbBlockKernels kernels = kernelsNamed("baseline");
    return kernels;
}
