#pragma once

// Counts the heap allocations the calling thread makes between start and
// stop. Linking AllocationCounter.cpp replaces the process's global
// allocation functions, so a test binary that uses it must not define its own.

namespace TarrowTest {

class AllocationCounter {
public:
    // Starts counting on this thread from zero.
    static void start();
    // Stops counting on this thread and returns how many allocations it saw.
    static long stop();
    // Counts one allocation when this thread is counting; for hooks that see
    // allocations the replaced functions cannot (a Windows module's own
    // runtime).
    static void note();
};

}  // namespace TarrowTest
