// What tarrow-render adds on top of the plug-in's own work: rendering a
// 10-minute stereo 48 kHz file (read, process in 512-frame blocks, write
// atomically) against the same number of bare `process` calls, in one run.
//
//   build/tools/render/render-bench [--benchmark_repetitions=3]
//
// The files live in TARROW_BENCH_DIR (default /dev/shm, memory-backed) so the
// figure measures this program's file handling and conversion, not the disk.

#include "AudioFile.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "PluginRenderer.h"
#include "ProcessBlock.h"
#include "RatioReporter.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int kRate = 48000;
constexpr uint64_t kFrames = 10ull * 60ull * kRate;
constexpr int kBlock = 512;
constexpr ParamID kOffOnId = 39;

std::string benchFolder()
{
    const char* configured = std::getenv("TARROW_BENCH_DIR");
    return configured ? configured : "/dev/shm";
}

const std::string& inputFile()
{
    static const std::string path = [] {
        const std::string file = benchFolder() + "/tarrow-render-bench-in.wav";
        AudioData audio;
        audio.sampleRate = kRate;
        audio.channels.assign(2, std::vector<float>(kFrames));
        for (uint64_t n = 0; n < kFrames; ++n) {
            audio.channels[0][n] =
                static_cast<float>(0.25 * std::sin(0.013 * static_cast<double>(n)));
            audio.channels[1][n] =
                static_cast<float>(0.25 * std::sin(0.017 * static_cast<double>(n)));
        }
        std::string error;
        if (!writeAudioFileAtomically(file, audio, SF_FORMAT_WAV | SF_FORMAT_FLOAT, error))
            std::abort();
        return file;
    }();
    return path;
}

// Baseline: the plug-in alone, fed from buffers it already has.
void BM_BareProcess(benchmark::State& state)
{
    std::string error;
    auto module = TarrowHost::PluginModule::load(TARROW_BUNDLE_PATH, error);
    auto instance = TarrowHost::PluginInstance::create(*module->factory(), 0, error);
    instance->initialize(nullptr);
    instance->controller()->setParamNormalized(kOffOnId, 1.0);
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    SpeakerArrangement out = SpeakerArr::kStereo;
    instance->processor()->setBusArrangements(&stereo, 1, &out, 1);
    ProcessSetup setup{kOffline, kSample32, kBlock, kRate};
    instance->processor()->setupProcessing(setup);
    instance->component()->setActive(true);
    TarrowHost::ProcessBlock block({2, 2}, {2}, kBlock);
    block.fillInput(0, 0.25f);
    block.fillInput(1, 0.0f);
    for (auto _ : state) {
        for (uint64_t done = 0; done < kFrames; done += kBlock) {
            block.prepare(static_cast<int32>(std::min<uint64_t>(kBlock, kFrames - done)));
            instance->processor()->process(block.data());
        }
        benchmark::DoNotOptimize(block.output(0, 0));
    }
    instance->component()->setActive(false);
    instance.reset();
    state.counters["items"] = static_cast<double>(kFrames);
}
BENCHMARK(BM_BareProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

// The tool's path: read the file, render it, write the result atomically.
void BM_RenderFile(benchmark::State& state)
{
    const std::string input = inputFile();
    const std::string output = benchFolder() + "/tarrow-render-bench-out.wav";
    std::string error;
    auto renderer = PluginRenderer::open(TARROW_BUNDLE_PATH, error);
    for (auto _ : state) {
        renderer->setParameter("OffOn", "SWITCH ON", error);
        auto reader = AudioReader::open(input, error);
        std::unique_ptr<AtomicAudioWriter> writer;
        const auto stream =
            PluginRenderer::fileStream(*reader, writer, output, reader->format(), error);
        if (!renderer->render(stream, kBlock, 0, true, {}, error) || !writer->commit(error))
            std::abort();
    }
    std::filesystem::remove(output);
    state.counters["items"] = static_cast<double>(kFrames);
}
BENCHMARK(BM_RenderFile)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    inputFile();  // made before timing starts
    const int result = runBenchmarksWithRatios(
        argc, argv, {{"BM_RenderFile/iterations:1", "BM_BareProcess/iterations:1", 1.2}});
    std::filesystem::remove(inputFile());
    return result;
}
