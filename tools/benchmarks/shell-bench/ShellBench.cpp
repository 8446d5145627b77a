// What the VST 3 shell adds to the kernel's cost: a whole `process` call of the
// real bundle (parameter-change scan, bus checks, MIDI and timing set-up, the
// kernel's block, meter publishing) against PluginCore's frame loop alone,
// both with the reverb on and fed stereo noise.
//
//   build/tools/benchmarks/shell-bench/shell-bench
//
// Prints the time per stereo frame ("per_frame", in ns) and the ratios of the shell
// to the kernel measured in the same run; the target is at most 1.15.

#include "RatioReporter.h"
#include "RunningCore.h"

#include "PluginInstance.h"
#include "PluginModule.h"
#include "ProcessBlock.h"
#include "RunningBundle.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr double kSampleRate = 44100.0;

void reportPerFrame(benchmark::State& state, uint32_t frames)
{
    // Seconds per frame; Google Benchmark prints it with an SI prefix (n = ns).
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(frames),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Baseline: PluginCore's block loop, driven directly.
void BM_CoreFrameLoop(benchmark::State& state)
{
    const auto frames = static_cast<uint32_t>(state.range(0));
    RunningCore running(frames);
    for (auto _ : state) {
        running.process();
        benchmark::DoNotOptimize(running.outLeft.data());
    }
    reportPerFrame(state, frames);
}
BENCHMARK(BM_CoreFrameLoop)->Arg(32)->Arg(512);

// The whole process call of the loaded bundle, as a host makes it.
void BM_ShellProcess(benchmark::State& state)
{
    const auto frames = static_cast<int32>(state.range(0));
    RunningBundle running(TARROW_BUNDLE_PATH, frames, kSampleRate);
    TarrowHost::PluginInstance* plugin = running.instance();
    if (!plugin) {
        state.SkipWithError(running.error.c_str());
        return;
    }
    {
        TarrowHost::ProcessBlock block({2, 2}, {2}, frames);
        fillBenchNoise(block.input(0, 0), static_cast<size_t>(frames), 1);
        fillBenchNoise(block.input(0, 1), static_cast<size_t>(frames), 2);
        block.inputChanges().addChange(static_cast<ParamID>(controlID::m_uOffOn), 1.0);
        for (int i = 0; i < 8; ++i) {
            plugin->processor()->process(block.data());
            block.prepare(frames);
        }
        for (auto _ : state) {
            plugin->processor()->process(block.data());
            benchmark::DoNotOptimize(block.output(0, 0));
        }
    }
    reportPerFrame(state, static_cast<uint32_t>(frames));
}
BENCHMARK(BM_ShellProcess)->Arg(32)->Arg(512);

}  // namespace

int main(int argc, char** argv)
{
    return runBenchmarksWithRatios(argc, argv,
                                   {
                                       {"BM_ShellProcess/32", "BM_CoreFrameLoop/32", 1.15},
                                       {"BM_ShellProcess/512", "BM_CoreFrameLoop/512", 1.15},
                                   });
}
