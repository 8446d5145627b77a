#include "ReverbBlockKernels.h"

const ReverbBlockKernels& baselineReverbBlockKernels();

// Instruction-set variants exist only where the build adds their sources
// (x86-64); elsewhere the baseline is the only variant.
#if defined(TARROW_REVERB_X86_VARIANTS)
const ReverbBlockKernels& avx2ReverbBlockKernels();

namespace {
bool processorHasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
}  // namespace
#endif

std::vector<const ReverbBlockKernels*> availableReverbBlockKernels()
{
    std::vector<const ReverbBlockKernels*> variants{&baselineReverbBlockKernels()};
#if defined(TARROW_REVERB_X86_VARIANTS)
    if (processorHasAvx2()) variants.push_back(&avx2ReverbBlockKernels());
#endif
    return variants;
}

const ReverbBlockKernels& bestReverbBlockKernels()
{
    static const ReverbBlockKernels* const best = availableReverbBlockKernels().back();
    return *best;
}
