#pragma once

// Flush-to-zero (and, where the processor has it, denormals-are-zero) for the
// calling thread. Reverb feedback tails decay into denormal numbers, which are
// many times slower to compute on most processors, and a host's audio thread
// may run with any setting. Reading and writing the control register are
// plain instructions: no system call, safe on the audio thread.
//
// One seam for every processor the kernel builds for:
// - x86-64: MXCSR bits FTZ (15) and DAZ (6);
// - AArch64: FPCR bit FZ (24), which flushes both inputs and results;
// - anything else: nothing to set, and the helpers do nothing.

#include <cstdint>

#if defined(__SSE2__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define TARROW_FLUSH_DENORMALS_MXCSR 1
#elif defined(__aarch64__)
#define TARROW_FLUSH_DENORMALS_FPCR 1
#endif

namespace FlushDenormals {

#if defined(TARROW_FLUSH_DENORMALS_MXCSR)
using ControlWord = uint32_t;
inline constexpr ControlWord kFlushBits = 0x8040;
inline ControlWord readControlWord() { return _mm_getcsr(); }
inline void writeControlWord(ControlWord word) { _mm_setcsr(word); }
#elif defined(TARROW_FLUSH_DENORMALS_FPCR)
using ControlWord = uint64_t;
inline constexpr ControlWord kFlushBits = ControlWord{1} << 24;
inline ControlWord readControlWord()
{
    ControlWord word;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(word));
    return word;
}
inline void writeControlWord(ControlWord word)
{
    __asm__ __volatile__("msr fpcr, %0" : : "r"(word));
}
#else
using ControlWord = uint32_t;
inline constexpr ControlWord kFlushBits = 0;
inline ControlWord readControlWord() { return 0; }
inline void writeControlWord(ControlWord) {}
#endif

// True when the calling thread flushes denormals (always false where the
// processor has no such mode).
inline bool enabled() { return kFlushBits != 0 && (readControlWord() & kFlushBits) == kFlushBits; }

// Turns flushing on for the calling thread for good (a kernel's
// initializeKernel, which runs on the thread that will process).
inline void enable()
{
    const ControlWord word = readControlWord();
    if ((word & kFlushBits) != kFlushBits) writeControlWord(word | kFlushBits);
}

// Turns flushing off for the calling thread; tests use it to start from a
// thread that does not flush.
inline void disable()
{
    const ControlWord word = readControlWord();
    if ((word & kFlushBits) != 0) writeControlWord(word & ~kFlushBits);
}

}  // namespace FlushDenormals

// Flushing on while a scope runs, the caller's setting restored afterwards (a
// shell wraps each block in one). A host that already flushes pays only the
// read.
class ScopedFlushDenormals {
public:
    ScopedFlushDenormals() : saved(FlushDenormals::readControlWord())
    {
        if ((saved & FlushDenormals::kFlushBits) != FlushDenormals::kFlushBits) {
            FlushDenormals::writeControlWord(saved | FlushDenormals::kFlushBits);
        }
    }
    ~ScopedFlushDenormals()
    {
        if ((saved & FlushDenormals::kFlushBits) != FlushDenormals::kFlushBits) {
            FlushDenormals::writeControlWord(saved);
        }
    }
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
    FlushDenormals::ControlWord saved;
};
