/*
 * Lists the reverb kernel variants this processor can run and picks one. The baseline is always
 * pushed first. The AVX2 and AVX-512 variants follow only when the build includes them and the
 * processor reports every required feature, so the last entry is the most specialised one
 * available.
 */
#include "ReverbBlockKernels.h"

const ReverbBlockKernels& baselineReverbBlockKernels();

// Instruction-set variants exist only where the build adds their sources
// (x86-64); elsewhere the baseline is the only variant.
#if defined(TARROW_REVERB_X86_VARIANTS)
const ReverbBlockKernels& avx2ReverbBlockKernels();
const ReverbBlockKernels& avx512ReverbBlockKernels();
#endif

std::vector<const ReverbBlockKernels*> availableReverbBlockKernels()
{
    std::vector<const ReverbBlockKernels*> variants{&baselineReverbBlockKernels()};
#if defined(TARROW_REVERB_X86_VARIANTS)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) variants.push_back(&avx2ReverbBlockKernels());
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512dq"))
        variants.push_back(&avx512ReverbBlockKernels());
#endif
    return variants;
}

const ReverbBlockKernels& bestReverbBlockKernels()
{
    // The function-local static makes the choice once, on first call. back() always has an
    // element, because the baseline is pushed unconditionally.
    static const ReverbBlockKernels* const best = availableReverbBlockKernels().back();
    return *best;
}
