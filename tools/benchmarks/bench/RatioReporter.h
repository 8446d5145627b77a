#pragma once

// Runs the registered benchmarks and then prints each requested ratio of two
// results from the same run, so targets are judged on one machine state, and
// each requested bound on a reported counter.

#include <string>
#include <vector>

struct BenchmarkRatio {
    std::string measured;  // benchmark name, e.g. "BM_FrameLoop/512"
    std::string baseline;
    double target;  // the ratio must not exceed this
};

// A bound on a counter a benchmark reports (for targets in absolute units,
// such as milliseconds to open a window or a share of a core).
struct BenchmarkLimit {
    std::string benchmark;  // e.g. "BM_ColdOpen"
    std::string counter;    // e.g. "first_frame_ms"
    double limit;           // the median must not exceed this
};

// Returns 0 when every ratio and limit is met, 1 otherwise.
int runBenchmarksWithRatios(int argc, char** argv, const std::vector<BenchmarkRatio>& ratios,
                            const std::vector<BenchmarkLimit>& limits = {});
