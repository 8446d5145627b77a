// What the LV2 shell costs against the VST 3 shell on the same kernel: `run`
// of the built Tarrow.lv2 (stereo plug-in, loaded as an LV2 host loads it)
// against `process` of the built Tarrow.vst3, both with the reverb on, 512-frame
// blocks at 48 kHz, hot input (the same block every call) and streaming input
// (ten seconds of stereo noise, a block further each call).
//
//   build/tools/benchmarks/lv2-bench/lv2-bench
//
// Prints the time per frame ("per_frame") and the ratios of LV2 to VST 3
// measured in the same run; the target is at most 1.05.

#include "BenchNoise.h"
#include "RatioReporter.h"
#include "RunningBundle.h"

#include "ControlIds.h"
#include "Lv2PortLayout.h"
#include "PluginBase.h"
#include "PluginRegistration.h"
#include "ProcessBlock.h"

#include <lv2/core/lv2.h>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr double kSampleRate = 48000.0;
constexpr auto kOffOnId = static_cast<ParamID>(controlID::m_uOffOn);

using InputAudio = BenchStereoInput;

// Sets per_frame as seconds per frame. The counter multiplies `frames` by the iteration count and
// divides by elapsed time, and kInvert flips that rate. Example: 512 frames × 1000 iterations in
// 0.01 s gives 51.2 M frames/s, shown as about 19.5 ns per frame.
void reportFrames(benchmark::State& state, size_t frames)
{
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(frames),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// range(0) is the block size and range(1) the streaming flag, as set by blockSizes. The bundle is
// brought up at that block size and kSampleRate before anything is timed.
void BM_Vst3Process(benchmark::State& state)
{
    const auto frames = static_cast<int32>(state.range(0));
    const bool streaming = state.range(1) != 0;
    RunningBundle running(TARROW_BUNDLE_PATH, frames, kSampleRate);
    TarrowHost::PluginInstance* plugin = running.instance();
    if (!plugin) {
        state.SkipWithError(running.error.c_str());
        return;
    }
    auto input = std::make_unique<InputAudio>();
    TarrowHost::ProcessBlock block({2}, {2}, frames);
    // Points the block's input channels straight into the shared noise buffers, so no copy into
    // the block is timed; only these pointers change per call.
    float** channels = block.data().inputs[0].channelBuffers32;
    channels[0] = input->left.data();
    channels[1] = input->right.data();
    // Queues the foot switch at 1.0. The eight warm-up calls deliver that change and settle the
    // kernel before timing, and prepare(frames) runs between them only, never inside the timed
    // loop.
    block.inputChanges().addChange(kOffOnId, 1.0);
    for (int i = 0; i < 8; ++i) {
        plugin->processor()->process(block.data());
        block.prepare(frames);
    }
    for (auto _ : state) {
        // Moves both channel pointers to this call's offset, so streaming runs read fresh noise
        // each block while hot runs reuse the same samples.
        const size_t offset = input->nextOffset(static_cast<size_t>(frames), streaming);
        channels[0] = input->left.data() + offset;
        channels[1] = input->right.data() + offset;
        plugin->processor()->process(block.data());
        benchmark::DoNotOptimize(block.output(0, 0));
    }
    reportFrames(state, static_cast<size_t>(frames));
}

void BM_Lv2Run(benchmark::State& state)
{
    const auto frames = static_cast<uint32_t>(state.range(0));
    const bool streaming = state.range(1) != 0;
    const std::string library = std::string(TARROW_LV2_BUNDLE_PATH) + "/Tarrow.so";
    void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto entry = module ? reinterpret_cast<LV2_Descriptor_Function>(dlsym(module, "lv2_descriptor"))
                        : nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    // Walks the library's descriptors until the entry returns null; if more than one URI ends in
    // "/stereo", the last one wins.
    for (uint32_t index = 0; entry != nullptr && entry(index) != nullptr; ++index) {
        if (std::string(entry(index)->URI).ends_with("/stereo")) descriptor = entry(index);
    }
    LV2_Handle instance =
        descriptor ? descriptor->instantiate(descriptor, kSampleRate, "", nullptr) : nullptr;
    // Also reached when the library or its entry point is missing; the module is closed only if it
    // was opened.
    if (instance == nullptr) {
        state.SkipWithError("cannot instantiate the stereo LV2 plug-in");
        if (module) dlclose(module);
        return;
    }
    {
        // The ports as the shell lays them out for the kernel: every control at
        // its default but the foot switch, which is on; processing enabled.
        const auto configurations = Lv2Shell::allConfigurations();
        const auto stereo = std::find_if(configurations.begin(), configurations.end(),
                                         [](const Lv2Shell::Lv2Configuration& c) {
                                             return std::string(c.uriSuffix) == "stereo";
                                         });
        // A kernel built here only to derive the port layout, so port indices match those the
        // shell gives its kernel.
        const std::unique_ptr<PluginBase> kernel = pluginRegistration().createKernel();
        const Lv2Shell::Lv2PortLayout layout = Lv2Shell::Lv2PortLayout::forKernel(*kernel, *stereo);
        // Control ports occupy indices below enabledPort, and the slot at enabledPort keeps its
        // 1.0 so processing is enabled.
        std::vector<float> controls(layout.enabledPort + 1, 1.0f);
        for (uint32_t port = 0; port < layout.enabledPort; ++port) {
            const PluginParameter& parameter = *layout.controls[port];
            controls[port] = parameter.controlId() == controlID::m_uOffOn
                                 ? 1.0f
                                 : static_cast<float>(parameter.defaultActual());
        }
        // Connects every control port and the enabled port to a slot of `controls`, which stays
        // alive until cleanup at the end of this scope.
        for (uint32_t port = 0; port <= layout.enabledPort; ++port) {
            descriptor->connect_port(instance, port, &controls[port]);
        }
        const uint32_t firstInput = layout.firstInputPort;
        auto input = std::make_unique<InputAudio>();
        std::vector<float> left(frames), right(frames);
        descriptor->connect_port(instance, firstInput, input->left.data());
        descriptor->connect_port(instance, firstInput + 1, input->right.data());
        descriptor->connect_port(instance, layout.firstOutputPort, left.data());
        descriptor->connect_port(instance, layout.firstOutputPort + 1, right.data());
        descriptor->activate(instance);
        // Eight runs before timing, the same count as the VST 3 side, so both are measured after
        // equal settling.
        for (int i = 0; i < 8; ++i) descriptor->run(instance, frames);
        for (auto _ : state) {
            const size_t offset = input->nextOffset(frames, streaming);
            // Reconnecting the inputs on each run mirrors the VST 3 pointer swap, so both shells
            // pay the same per-call cost.
            descriptor->connect_port(instance, firstInput, input->left.data() + offset);
            descriptor->connect_port(instance, firstInput + 1, input->right.data() + offset);
            descriptor->run(instance, frames);
            benchmark::DoNotOptimize(left.data());
        }
        descriptor->deactivate(instance);
        descriptor->cleanup(instance);
    }
    // The library closes only after the scope above has deactivated and cleaned up the instance
    // and released its buffers.
    dlclose(module);
    reportFrames(state, frames);
}

void blockSizes(benchmark::internal::Benchmark* benchmark)
{
    // Yields frames:512/streaming:0 and frames:512/streaming:1; run() must build names in exactly
    // this form for the ratios to find them.
    benchmark->ArgNames({"frames", "streaming"})->ArgsProduct({{512}, {0, 1}});
}

BENCHMARK(BM_Vst3Process)->Apply(blockSizes);
BENCHMARK(BM_Lv2Run)->Apply(blockSizes);

std::string run(const char* benchmark, int streaming)
{
    return std::string(benchmark) + "/frames:512/streaming:" + std::to_string(streaming);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<BenchmarkRatio> ratios;
    // One bound per input mode: LV2 time over VST 3 time may be at most 1.05.
    for (int streaming : {0, 1}) {
        ratios.push_back({run("BM_Lv2Run", streaming), run("BM_Vst3Process", streaming), 1.05});
    }
    return runBenchmarksWithRatios(argc, argv, ratios);
}
