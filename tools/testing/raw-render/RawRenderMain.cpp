// Renders a fixed stereo test signal through a VST 3 bundle and writes the
// output as raw interleaved little-endian 32-bit floats:
//   tarrow-raw-render BUNDLE OUTPUT
// The signal and the parameter script use only integer arithmetic and IEEE
// multiplies, so they are the same bits on every platform; two builds of the
// plug-in that compute alike produce identical files.
//
//   tarrow-raw-render --bench BUNDLE [RUNS]
// times `process` on 512-frame stereo blocks with the reverb on and prints
// nanoseconds per frame: the median and the range over RUNS runs.

#include "PluginInstance.h"
#include "PluginModule.h"
#include "ProcessBlock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int32 kBlockSize = 512;
constexpr double kSampleRate = 44100.0;
constexpr int kBlockCount = 400;

// Parameter ids as the host sees them.
constexpr ParamID kVolume = 0;
constexpr ParamID kRevTime = 1;
constexpr ParamID kWetLevel = 2;
constexpr ParamID kGain = 3;
constexpr ParamID kWideMode = 6;
constexpr ParamID kInputChannel = 8;
constexpr ParamID kOffOn = 39;

struct ScriptedChange {
    int block;
    ParamID id;
    ParamValue normalized;
    int32 sampleOffset;
};

// Every path of the frame routine: reverb on, rev time and wet level moves,
// wide mode on and off (rebuilt reverberators), each input routing, level
// changes, the effect off and on again.
const ScriptedChange kScript[] = {
    {0, kOffOn, 1.0, 0},          {0, kRevTime, 0.6, 0},
    {60, kWideMode, 1.0, 0},      {120, kInputChannel, 1.0 / 3.0, 0},
    {120, kRevTime, 1.0, 0},      {180, kInputChannel, 1.0, 0},
    {180, kWetLevel, 0.8, 0},     {210, kInputChannel, 2.0 / 3.0, 0},
    {240, kWideMode, 0.0, 0},     {240, kVolume, 0.3, 0},
    {240, kGain, 0.7, 0},         {260, kVolume, 0.9, 100},
    {300, kOffOn, 0.0, 0},        {330, kOffOn, 1.0, 0},
    {330, kInputChannel, 0.0, 0},
};

// Noise bursts with a decaying envelope, different on each channel, from a
// 32-bit linear congruential generator.
class TestSignal {
public:
    void fill(float* left, float* right, int32 frames)
    {
        for (int32 i = 0; i < frames; ++i, ++frame) {
            const uint32_t phase = frame % 11025u;
            if (phase == 0) envelope = 0.8f;
            envelope *= 0.9995f;
            left[i] = envelope * noise();
            right[i] = phase < 6000 ? envelope * noise() * 0.5f : 0.0f;
        }
    }

private:
    float noise()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(state >> 8) - (1 << 23)) *
               (1.0f / (1 << 23));
    }

    uint32_t state = 12345u;
    uint32_t frame = 0;
    float envelope = 0.0f;
};

struct Session {
    std::unique_ptr<TarrowHost::PluginModule> module;
    std::unique_ptr<TarrowHost::PluginInstance> plugin;
};

// Loaded, initialised, stereo, set up at 44.1 kHz and processing; none with
// a message on stderr.
bool open(const std::string& bundle, Session& session)
{
    std::string error;
    session.module = TarrowHost::PluginModule::load(bundle, error);
    if (session.module)
        session.plugin = TarrowHost::PluginInstance::create(*session.module->factory(), 0, error);
    if (!session.plugin) {
        std::fprintf(stderr, "tarrow-raw-render: %s\n", error.c_str());
        return false;
    }
    SpeakerArrangement input = SpeakerArr::kStereo;
    SpeakerArrangement output = SpeakerArr::kStereo;
    ProcessSetup setup{kRealtime, kSample32, kBlockSize, kSampleRate};
    if (session.plugin->initialize(nullptr) != kResultOk ||
        session.plugin->processor()->setBusArrangements(&input, 1, &output, 1) != kResultTrue ||
        session.plugin->processor()->setupProcessing(setup) != kResultOk ||
        session.plugin->component()->setActive(true) != kResultOk) {
        std::fprintf(stderr, "tarrow-raw-render: the plug-in refused its set-up\n");
        return false;
    }
    session.plugin->processor()->setProcessing(true);
    return true;
}

void close(Session& session)
{
    session.plugin->processor()->setProcessing(false);
    session.plugin->component()->setActive(false);
    session.plugin.reset();
    session.module.reset();
}

int render(const std::string& bundle, const std::string& outputPath)
{
    Session session;
    if (!open(bundle, session)) return 1;
    TarrowHost::ProcessBlock block(std::vector<int32>{2}, std::vector<int32>{2}, kBlockSize);
    TestSignal signal;
    std::vector<float> interleaved;
    interleaved.reserve(static_cast<size_t>(kBlockCount) * kBlockSize * 2);
    for (int index = 0; index < kBlockCount; ++index) {
        block.prepare(kBlockSize);
        for (const ScriptedChange& change : kScript) {
            if (change.block == index)
                block.inputChanges().addChange(change.id, change.normalized, change.sampleOffset);
        }
        signal.fill(block.input(0, 0), block.input(0, 1), kBlockSize);
        if (session.plugin->processor()->process(block.data()) != kResultOk) {
            std::fprintf(stderr, "tarrow-raw-render: process failed at block %d\n", index);
            return 1;
        }
        for (int32 i = 0; i < kBlockSize; ++i) {
            interleaved.push_back(block.output(0, 0)[i]);
            interleaved.push_back(block.output(0, 1)[i]);
        }
    }
    close(session);
    // x86-64 on both platforms: the floats' memory is already little-endian.
    std::ofstream file(outputPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(interleaved.data()),
               static_cast<std::streamsize>(interleaved.size() * sizeof(float)));
    if (!file.flush()) {
        std::fprintf(stderr, "tarrow-raw-render: cannot write %s\n", outputPath.c_str());
        return 1;
    }
    return 0;
}

int bench(const std::string& bundle, int runs)
{
    Session session;
    if (!open(bundle, session)) return 1;
    TarrowHost::ProcessBlock block(std::vector<int32>{2}, std::vector<int32>{2}, kBlockSize);
    // The same block of the signal every time: only process is timed.
    TestSignal signal;
    block.prepare(kBlockSize);
    signal.fill(block.input(0, 0), block.input(0, 1), kBlockSize);
    block.inputChanges().addChange(kOffOn, 1.0);
    constexpr int kBlocksPerRun = 2000;
    std::vector<double> nanosecondsPerFrame;
    for (int run = -1; run < runs; ++run) {  // run -1 warms up
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBlocksPerRun; ++i) {
            session.plugin->processor()->process(block.data());
            block.prepare(kBlockSize);
        }
        const std::chrono::duration<double, std::nano> elapsed =
            std::chrono::steady_clock::now() - start;
        if (run >= 0) nanosecondsPerFrame.push_back(elapsed.count() / (kBlocksPerRun * kBlockSize));
    }
    close(session);
    std::sort(nanosecondsPerFrame.begin(), nanosecondsPerFrame.end());
    std::printf("ns per stereo frame at %d frames: median %.2f, min %.2f, max %.2f over %d runs\n",
                kBlockSize, nanosecondsPerFrame[nanosecondsPerFrame.size() / 2],
                nanosecondsPerFrame.front(), nanosecondsPerFrame.back(), runs);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--bench") == 0) {
        const int runs = argc >= 4 ? std::atoi(argv[3]) : 15;
        return bench(argv[2], std::max(runs, 1));
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarrow-raw-render BUNDLE OUTPUT | --bench BUNDLE [RUNS]\n");
        return 2;
    }
    return render(argv[1], argv[2]);
}
