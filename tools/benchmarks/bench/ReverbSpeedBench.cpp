// The reverb against plain code of the same network: ns per stereo frame for
//   - a whole `process` call of the real bundle, as a host makes it (and
//     with the Smooth option on, which must cost nothing while no knob moves);
//   - PluginCore's processBlock driven directly (its block-wise path);
//   - a plain one-frame-at-a-time loop written here (rings exactly as long as
//     each delay, double precision, no guards);
//   - a plain block-wise version of that loop (filter by filter, same rings);
// at 48 kHz, blocks of 32, 128 and 512 frames, each with a hot input block
// (the same block every call) and with the input streaming through ten
// seconds of audio (every call reads the next frames).
//
//   taskset -c 1 build/tools/benchmarks/bench/reverb-bench
//
// Prints each figure ("items" = frames, so the ratio table is per frame) and
// the ratios against the plain references measured in the same run.

#include "BenchNoise.h"
#include "FlushDenormals.h"
#include "RatioReporter.h"

#include "PluginCore.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "ProcessBlock.h"
#include "RunningBundle.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr double kSampleRate = 48000.0;
// The network at 48 kHz with wide mode off, as PluginCore runs it after its
// first synchronisation at the default Rev Time (0.5 s) and mix settings.
constexpr std::array<size_t, 4> kCombDelays = {1287, 2619, 1911, 2915};
constexpr std::array<size_t, 2> kAllPassDelays = {120, 216};
constexpr double kCombGain = -0.6902748;
constexpr double kAllPassGain = -0.5997910;
constexpr double kWetLevel = 0.13;
constexpr double kMixScale = 0.66 / (2.0 * kWetLevel + 1.0);
constexpr double kVolume = 1.0;

using InputAudio = BenchStereoInput;

void reportFrames(benchmark::State& state, size_t frames)
{
    state.counters["items"] = static_cast<double>(frames);
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(frames),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// --- the plain reference network ---------------------------------------------

struct PlainComb {
    std::vector<double> ring;
    size_t position = 0;

    double process(double x)
    {
        const double y = ring[position] * kCombGain + x;
        ring[position] = y;
        if (++position == ring.size()) position = 0;
        return y;
    }
};

struct PlainAllPass {
    std::vector<double> ring;
    size_t position = 0;

    double process(double x)
    {
        const double delayed = ring[position];
        ring[position] = kAllPassGain * delayed + x;
        if (++position == ring.size()) position = 0;
        return (1.0 - kAllPassGain * kAllPassGain) * delayed - kAllPassGain * x;
    }
};

// Calls `run(offset, length)` over the pieces of `count` samples that end at
// the ring's wrap point, and moves the ring's position on.
template <class Run>
void forEachRingRun(size_t& position, size_t ringLength, size_t count, Run&& run)
{
    for (size_t done = 0; done < count;) {
        const size_t length = std::min(count - done, ringLength - position);
        run(done, length);
        done += length;
        position += length;
        if (position == ringLength) position = 0;
    }
}

struct PlainReverb {
    std::array<PlainComb, 4> combs;
    std::array<PlainAllPass, 2> allPasses;

    PlainReverb()
    {
        for (size_t i = 0; i < combs.size(); ++i) combs[i].ring.assign(kCombDelays[i], 0.0);
        for (size_t i = 0; i < allPasses.size(); ++i)
            allPasses[i].ring.assign(kAllPassDelays[i], 0.0);
    }

    double process(double x)
    {
        const double sum = ((combs[0].process(x) + combs[1].process(x)) + combs[2].process(x)) +
                           combs[3].process(x);
        return allPasses[1].process(allPasses[0].process(sum));
    }

    // Filter by filter over the block: `out` receives the comb sum, then the
    // all-passes run over it in place.
    void processBlock(const double* x, double* out, size_t count)
    {
        for (size_t c = 0; c < combs.size(); ++c) {
            PlainComb& comb = combs[c];
            forEachRingRun(comb.position, comb.ring.size(), count, [&](size_t at, size_t length) {
                double* cells = comb.ring.data() + comb.position;
                for (size_t i = 0; i < length; ++i) {
                    const double y = cells[i] * kCombGain + x[at + i];
                    cells[i] = y;
                    out[at + i] = c == 0 ? y : out[at + i] + y;
                }
            });
        }
        for (PlainAllPass& allPass : allPasses) {
            forEachRingRun(
                allPass.position, allPass.ring.size(), count, [&](size_t at, size_t length) {
                    double* cells = allPass.ring.data() + allPass.position;
                    for (size_t i = 0; i < length; ++i) {
                        const double delayed = cells[i];
                        const double in = out[at + i];
                        cells[i] = kAllPassGain * delayed + in;
                        out[at + i] =
                            (1.0 - kAllPassGain * kAllPassGain) * delayed - kAllPassGain * in;
                    }
                });
        }
    }
};

float plainMix(double dry, double wet)
{
    return static_cast<float>(kMixScale * (wet * kWetLevel + dry) * kVolume);
}

struct PlainStereo {
    PlainReverb left, right;
    InputAudio input;
    std::vector<float> outLeft, outRight;
    std::vector<double> dryLeft, dryRight, wetLeft, wetRight;

    explicit PlainStereo(size_t frames)
        : outLeft(frames),
          outRight(frames),
          dryLeft(frames),
          dryRight(frames),
          wetLeft(frames),
          wetRight(frames)
    {
    }
};

void BM_PlainFrameLoop(benchmark::State& state)
{
    const auto frames = static_cast<size_t>(state.range(0));
    const bool streaming = state.range(1) != 0;
    auto plain = std::make_unique<PlainStereo>(frames);
    for (auto _ : state) {
        const size_t offset = plain->input.nextOffset(frames, streaming);
        const float* inLeft = plain->input.left.data() + offset;
        const float* inRight = plain->input.right.data() + offset;
        for (size_t i = 0; i < frames; ++i) {
            const double xL = static_cast<double>(inLeft[i]);
            const double xR = static_cast<double>(inRight[i]);
            plain->outLeft[i] = plainMix(xL, plain->left.process(xL));
            plain->outRight[i] = plainMix(xR, plain->right.process(xR));
        }
        benchmark::DoNotOptimize(plain->outLeft.data());
        benchmark::DoNotOptimize(plain->outRight.data());
    }
    reportFrames(state, frames);
}

void BM_PlainBlockWise(benchmark::State& state)
{
    const auto frames = static_cast<size_t>(state.range(0));
    const bool streaming = state.range(1) != 0;
    auto plain = std::make_unique<PlainStereo>(frames);
    for (auto _ : state) {
        const size_t offset = plain->input.nextOffset(frames, streaming);
        const float* inLeft = plain->input.left.data() + offset;
        const float* inRight = plain->input.right.data() + offset;
        for (size_t i = 0; i < frames; ++i) {
            plain->dryLeft[i] = static_cast<double>(inLeft[i]);
            plain->dryRight[i] = static_cast<double>(inRight[i]);
        }
        plain->left.processBlock(plain->dryLeft.data(), plain->wetLeft.data(), frames);
        plain->right.processBlock(plain->dryRight.data(), plain->wetRight.data(), frames);
        for (size_t i = 0; i < frames; ++i) {
            plain->outLeft[i] = plainMix(plain->dryLeft[i], plain->wetLeft[i]);
            plain->outRight[i] = plainMix(plain->dryRight[i], plain->wetRight[i]);
        }
        benchmark::DoNotOptimize(plain->outLeft.data());
        benchmark::DoNotOptimize(plain->outRight.data());
    }
    reportFrames(state, frames);
}

// --- PluginCore, driven directly -----------------------------------------------

struct NoMidi final : IMidiEventQueue {
    virtual ~NoMidi() = default;
    uint32_t eventCount() override { return 0; }
    bool deliverEventsAt(uint32_t) override { return false; }
};

void runCoreBlockPath(benchmark::State& state, uint32_t frames, bool streaming,
                      const ReverbBlockKernels* kernels)
{
    auto core = std::make_unique<PluginCore>();
    if (kernels) core->useBlockKernels(*kernels);
    auto input = std::make_unique<InputAudio>();
    std::vector<float> outLeft(frames), outRight(frames);
    ResetSettings settings{kSampleRate, 32};
    core->reset(settings);
    core->storeParameterValue(controlID::m_uOffOn, 1);
    float* inputs[2] = {input->left.data(), input->right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    HostTimeInfo time;
    NoMidi midi;
    AudioBlockInfo block;
    block.inputs = inputs;
    block.outputs = outputs;
    block.inputChannelCount = 2;
    block.outputChannelCount = 2;
    block.frameCount = frames;
    block.hostTime = &time;
    block.midiQueue = &midi;
    // Flush-to-zero as the shell sets it around its blocks.
    ScopedFlushDenormals flushDenormals;
    for (int i = 0; i < 8; ++i) core->processBlock(block);  // past the first synchronisations
    for (auto _ : state) {
        const size_t offset = input->nextOffset(frames, streaming);
        inputs[0] = input->left.data() + offset;
        inputs[1] = input->right.data() + offset;
        core->processBlock(block);
        benchmark::DoNotOptimize(outLeft.data());
    }
    state.SetLabel(core->getBlockKernels().name);
    reportFrames(state, frames);
}

void BM_CoreBlockPath(benchmark::State& state)
{
    runCoreBlockPath(state, static_cast<uint32_t>(state.range(0)), state.range(1) != 0, nullptr);
}

// The block path on each instruction-set variant this processor runs, at 512
// frames with streaming input: shows what each wider vector unit buys.
void BM_CoreVariant(benchmark::State& state)
{
    const auto variants = availableReverbBlockKernels();
    const auto index = static_cast<size_t>(state.range(0));
    if (index >= variants.size()) {
        state.SkipWithError("this processor lacks the variant");
        return;
    }
    runCoreBlockPath(state, 512, true, variants[index]);
}

// --- the whole process call of the bundle ------------------------------------------

// `smooth`: with the Smooth option on (its glides set up, nothing moving).
void runProcess(benchmark::State& state, bool smooth)
{
    const auto frames = static_cast<int32>(state.range(0));
    const bool streaming = state.range(1) != 0;
    RunningBundle running(TARROW_BUNDLE_PATH, frames, kSampleRate);
    TarrowHost::PluginInstance* plugin = running.instance();
    if (!plugin) {
        state.SkipWithError(running.error.c_str());
        return;
    }
    {
        auto input = std::make_unique<InputAudio>();
        TarrowHost::ProcessBlock block({2, 2}, {2}, frames);
        float** channels = block.data().inputs[0].channelBuffers32;
        channels[0] = input->left.data();
        channels[1] = input->right.data();
        block.inputChanges().addChange(static_cast<ParamID>(controlID::m_uOffOn), 1.0);
        if (smooth) block.inputChanges().addChange(static_cast<ParamID>(controlID::m_uSmooth), 1.0);
        for (int i = 0; i < 8; ++i) {
            plugin->processor()->process(block.data());
            block.prepare(frames);
        }
        for (auto _ : state) {
            const size_t offset = input->nextOffset(static_cast<size_t>(frames), streaming);
            channels[0] = input->left.data() + offset;
            channels[1] = input->right.data() + offset;
            plugin->processor()->process(block.data());
            benchmark::DoNotOptimize(block.output(0, 0));
        }
    }
    reportFrames(state, static_cast<size_t>(frames));
}

void BM_Process(benchmark::State& state) { runProcess(state, false); }
void BM_ProcessSmooth(benchmark::State& state) { runProcess(state, true); }

void blockSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"frames", "streaming"})->ArgsProduct({{32, 128, 512}, {0, 1}});
}

BENCHMARK(BM_PlainFrameLoop)->Apply(blockSizes);
BENCHMARK(BM_PlainBlockWise)->Apply(blockSizes);
BENCHMARK(BM_CoreBlockPath)->Apply(blockSizes);
BENCHMARK(BM_Process)->Apply(blockSizes);
BENCHMARK(BM_ProcessSmooth)->Apply(blockSizes);
BENCHMARK(BM_CoreVariant)->ArgName("variant")->DenseRange(0, 2);

std::string run(const char* benchmark, int frames, int streaming)
{
    return std::string(benchmark) + "/frames:" + std::to_string(frames) +
           "/streaming:" + std::to_string(streaming);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<BenchmarkRatio> ratios;
    for (int streaming : {0, 1}) {
        ratios.push_back(
            {run("BM_Process", 512, streaming), run("BM_PlainBlockWise", 512, streaming), 1.3});
        ratios.push_back(
            {run("BM_Process", 32, streaming), run("BM_PlainBlockWise", 32, streaming), 2.0});
        ratios.push_back(
            {run("BM_Process", 512, streaming), run("BM_PlainFrameLoop", 512, streaming), 0.6});
        ratios.push_back({run("BM_CoreBlockPath", 512, streaming),
                          run("BM_PlainBlockWise", 512, streaming), 1.3});
        // Smooth costs nothing while no knob moves.
        for (int frames : {32, 512})
            ratios.push_back({run("BM_ProcessSmooth", frames, streaming),
                              run("BM_Process", frames, streaming), 1.05});
    }
    for (int frames : {32, 128, 512})
        ratios.push_back({run("BM_Process", frames, 1), run("BM_Process", frames, 0), 1.3});
    return runBenchmarksWithRatios(argc, argv, ratios);
}
