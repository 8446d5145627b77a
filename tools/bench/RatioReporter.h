#pragma once

// Runs the registered benchmarks and then prints each requested ratio of two
// results from the same run, so targets are judged on one machine state.

#include <string>
#include <vector>

struct BenchmarkRatio {
    std::string measured;  // benchmark name, e.g. "BM_FrameLoop/512"
    std::string baseline;
    double target;         // the ratio must not exceed this
};

// Returns 0 when every ratio meets its target, 1 otherwise.
int runBenchmarksWithRatios(int argc, char** argv, const std::vector<BenchmarkRatio>& ratios);
