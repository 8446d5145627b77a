#pragma once

// Flush-to-zero and denormals-are-zero for the calling thread while a scope
// runs, restoring the caller's setting afterwards (a shell wraps each block in
// one; a kernel's initializeKernel may set kFlushBits for good on its own
// thread). Reverb feedback tails decay into denormal numbers, which are many
// times slower on x86-64; the host's audio thread may run with any setting. An MXCSR read and write are
// plain instructions: no system call, safe on the audio thread.

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

class ScopedFlushDenormals {
public:
#if defined(__SSE__)
    static constexpr unsigned int kFlushBits = 0x8040;  // FTZ (bit 15) and DAZ (bit 6)
    // A host that already flushes pays only the read.
    ScopedFlushDenormals() : saved(_mm_getcsr())
    {
        if ((saved & kFlushBits) != kFlushBits) {
            _mm_setcsr(saved | kFlushBits);
        }
    }
    ~ScopedFlushDenormals()
    {
        if ((saved & kFlushBits) != kFlushBits) {
            _mm_setcsr(saved);
        }
    }

private:
    unsigned int saved;
#else
    ScopedFlushDenormals() = default;
#endif

public:
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;
};

