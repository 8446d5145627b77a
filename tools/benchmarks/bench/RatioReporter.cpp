#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

namespace {

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Real time per item (or per iteration when a benchmark sets no "items"
    // counter). With repetitions, the median replaces the single runs.
    std::map<std::string, double> nsPerItem;
    std::map<std::string, std::map<std::string, double>> counters;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single) continue;
            const double time = run.GetAdjustedRealTime();
            const auto items = run.counters.find("items");
            nsPerItem[run.run_name.str()] =
                items == run.counters.end() ? time : time / items->second;
            for (const auto& [name, counter] : run.counters)
                counters[run.run_name.str()][name] = counter.value;
        }
    }
};

}  // namespace

int runBenchmarksWithRatios(int argc, char** argv, const std::vector<BenchmarkRatio>& ratios,
                            const std::vector<BenchmarkLimit>& limits)
{
    // Ratios compare benchmarks run at different moments; repeating them in a
    // random interleaved order and taking medians keeps a passing load spike
    // or a clock change from landing on one side only. Flags given on the
    // command line come later and win.
    std::vector<char*> arguments(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.begin() + 1, {repetitions, interleave, aggregates});
    argc = static_cast<int>(arguments.size());
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int result = 0;
    std::printf("\n%-40s %-32s %8s %8s\n", "measured", "baseline", "ratio", "target");
    for (const BenchmarkRatio& ratio : ratios) {
        const auto measured = reporter.nsPerItem.find(ratio.measured);
        const auto baseline = reporter.nsPerItem.find(ratio.baseline);
        if (measured == reporter.nsPerItem.end() || baseline == reporter.nsPerItem.end()) continue;
        const double value = measured->second / baseline->second;
        const bool met = value <= ratio.target;
        if (!met) result = 1;
        std::printf("%-40s %-32s %8.3f %8.2f %s\n", ratio.measured.c_str(), ratio.baseline.c_str(),
                    value, ratio.target, met ? "ok" : "MISSED");
    }
    if (!limits.empty())
        std::printf("\n%-40s %-32s %8s %8s\n", "benchmark", "counter", "value", "limit");
    for (const BenchmarkLimit& limit : limits) {
        const auto run = reporter.counters.find(limit.benchmark);
        if (run == reporter.counters.end()) continue;
        const auto counter = run->second.find(limit.counter);
        if (counter == run->second.end()) continue;
        const bool met = counter->second <= limit.limit;
        if (!met) result = 1;
        std::printf("%-40s %-32s %8.3f %8.2f %s\n", limit.benchmark.c_str(), limit.counter.c_str(),
                    counter->second, limit.limit, met ? "ok" : "MISSED");
    }
    return result;
}
