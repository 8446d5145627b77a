// Kernel benchmarks: the cost of PluginCore's block against the two reverberators
// alone, and the cost of the block that applies a wide-mode change.
//
//   build/tools/benchmarks/bench/kernel-bench
//
// Prints ns per stereo frame (or per block) and the ratios against the
// baselines measured in the same run.

#include "RatioReporter.h"
#include "RunningCore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kMaxDelay = 44100;

// Baseline: the two reverberators alone, one stereo frame at a time.
void BM_TwoReverbs(benchmark::State& state)
{
    const auto frames = static_cast<uint32_t>(state.range(0));
    ReverbSettings settings{1183, -0.69, 2406, -0.69, 1756, -0.69,
                            2678, -0.69, 110,  -0.6,  198,  -0.6};
    auto left = std::make_unique<SchroederReverb>(kMaxDelay, settings);
    auto right = std::make_unique<SchroederReverb>(kMaxDelay, settings);
    const std::vector<float> inLeft = benchNoise(frames, 1), inRight = benchNoise(frames, 2);
    std::vector<float> outLeft(frames), outRight(frames);
    for (auto _ : state) {
        for (uint32_t n = 0; n < frames; ++n) {
            left->processSample(static_cast<double>(inLeft[n]));
            right->processSample(static_cast<double>(inRight[n]));
            outLeft[n] = static_cast<float>(left->getOutput());
            outRight[n] = static_cast<float>(right->getOutput());
        }
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::DoNotOptimize(outRight.data());
    }
    state.counters["items"] = frames;
}
BENCHMARK(BM_TwoReverbs)->Arg(32)->Arg(512);

// PluginCore's processBlock (its block-wise path for these stereo blocks).
void BM_FrameLoop(benchmark::State& state)
{
    const auto frames = static_cast<uint32_t>(state.range(0));
    RunningCore running(frames);
    for (auto _ : state) {
        running.process();
        benchmark::DoNotOptimize(running.outLeft.data());
    }
    state.counters["items"] = frames;
}
BENCHMARK(BM_FrameLoop)->Arg(32)->Arg(512);

// An ordinary 64-frame block, synchronisations included in their share.
void BM_Block64(benchmark::State& state)
{
    RunningCore running(64);
    for (auto _ : state) running.process();
}
BENCHMARK(BM_Block64);

// Only the 64-frame block that applies a wide-mode change (both reverberators
// restart from silence), timed on its own.
void BM_Block64WideModeChange(benchmark::State& state)
{
    RunningCore running(64);
    int32_t wide = 0;
    for (auto _ : state) {
        wide = 1 - wide;
        running.core.storeParameterValue(controlID::m_uWideModeOFFON, wide);
        while (running.core.getBlockCounter() != 3) running.process();
        const auto start = std::chrono::steady_clock::now();
        running.process();  // the synchronising block
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
}
BENCHMARK(BM_Block64WideModeChange)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    return runBenchmarksWithRatios(argc, argv,
                                   {
                                       {"BM_FrameLoop/32", "BM_TwoReverbs/32", 1.3},
                                       {"BM_FrameLoop/512", "BM_TwoReverbs/512", 1.3},
                                       {"BM_Block64WideModeChange/manual_time", "BM_Block64", 10.0},
                                   });
}
