// What tarrow-render adds on top of the plug-in's own work: rendering a
// 10-minute stereo 48 kHz file (read, process in 512-frame blocks, write
// atomically) against the same number of bare `process` calls, in one run;
// beside them the same file copied through the same reader and writer with
// no processing, the floor that file traffic sets. The counter process_cpu_ms
// is the CPU time of every thread, so it exceeds real time where the file
// threads overlap the processing.
//
//   build/tools/benchmarks/render-bench/render-bench [--benchmark_repetitions=3]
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

#include <time.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int kRate = 48000;
constexpr uint64_t kFrames = 10ull * 60ull * kRate;
constexpr int kBlock = 512;
constexpr ParamID kOffOnId = 39;

// CPU time of the whole process: the file threads' work included.
double processCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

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
    const double cpuStart = processCpuMilliseconds();
    for (auto _ : state) {
        for (uint64_t done = 0; done < kFrames; done += kBlock) {
            block.prepare(static_cast<int32>(std::min<uint64_t>(kBlock, kFrames - done)));
            instance->processor()->process(block.data());
        }
        benchmark::DoNotOptimize(block.output(0, 0));
    }
    state.counters["process_cpu_ms"] = processCpuMilliseconds() - cpuStart;
    instance->component()->setActive(false);
    instance.reset();
    state.counters["items"] = static_cast<double>(kFrames);
}
BENCHMARK(BM_BareProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

// The tool's path: read the file, render it, write the result atomically.
void BM_RenderFileThreads(benchmark::State& state, FileThreading threading)
{
    const std::string input = inputFile();
    const std::string output = benchFolder() + "/tarrow-render-bench-out.wav";
    std::string error;
    auto renderer = PluginRenderer::open(TARROW_BUNDLE_PATH, error);
    const double cpuStart = processCpuMilliseconds();
    for (auto _ : state) {
        renderer->setParameter("OffOn", "SWITCH ON", error);
        auto reader = AudioReader::open(input, error, threading);
        std::unique_ptr<AtomicAudioWriter> writer;
        const auto stream =
            PluginRenderer::fileStream(*reader, writer, output, reader->format(), error, threading);
        if (!renderer->render(stream, kBlock, 0, true, {}, error) || !writer->commit(error))
            std::abort();
    }
    state.counters["process_cpu_ms"] = processCpuMilliseconds() - cpuStart;
    std::filesystem::remove(output);
    state.counters["items"] = static_cast<double>(kFrames);
}

void BM_RenderFile(benchmark::State& state)
{
    BM_RenderFileThreads(state, FileThreading::background);
}
BENCHMARK(BM_RenderFile)->Iterations(1)->Unit(benchmark::kMillisecond);
// Every libsndfile call on the rendering thread, for comparison.
BENCHMARK_CAPTURE(BM_RenderFileThreads, caller_thread, FileThreading::caller)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The floor under any render: the same file through the same reader and
// writer, in the same blocks, with nothing processed in between.
void BM_CopyFile(benchmark::State& state, FileThreading threading)
{
    const std::string input = inputFile();
    const std::string output = benchFolder() + "/tarrow-render-bench-copy.wav";
    std::vector<float> left(kBlock), right(kBlock);
    float* channels[] = {left.data(), right.data()};
    const float* written[] = {left.data(), right.data()};
    const double cpuStart = processCpuMilliseconds();
    for (auto _ : state) {
        std::string error;
        auto reader = AudioReader::open(input, error, threading);
        auto writer = AtomicAudioWriter::open(output, reader->sampleRate(), 2, reader->format(),
                                              error, threading);
        while (const size_t frames = reader->read(channels, kBlock)) {
            if (!writer->write(written, frames)) std::abort();
        }
        if (!writer->commit(error)) std::abort();
    }
    state.counters["process_cpu_ms"] = processCpuMilliseconds() - cpuStart;
    std::filesystem::remove(output);
    state.counters["items"] = static_cast<double>(kFrames);
}
BENCHMARK_CAPTURE(BM_CopyFile, threaded, FileThreading::background)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CopyFile, caller_thread, FileThreading::caller)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    inputFile();  // made before timing starts
    // The lines without a bound show where the time goes: the file traffic
    // alone against the plug-in alone, and the render against that floor.
    constexpr double kForInformation = std::numeric_limits<double>::infinity();
    const int result = runBenchmarksWithRatios(
        argc, argv,
        {{"BM_RenderFile/iterations:1", "BM_BareProcess/iterations:1", 1.2},
         {"BM_RenderFileThreads/caller_thread/iterations:1", "BM_BareProcess/iterations:1",
          kForInformation},
         {"BM_CopyFile/threaded/iterations:1", "BM_BareProcess/iterations:1", kForInformation},
         {"BM_CopyFile/caller_thread/iterations:1", "BM_BareProcess/iterations:1", kForInformation},
         {"BM_RenderFile/iterations:1", "BM_CopyFile/threaded/iterations:1", kForInformation}});
    std::filesystem::remove(inputFile());
    return result;
}
