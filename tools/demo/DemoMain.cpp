// Renders a short plucked phrase dry and through the reverb kernel, so the
// effect can be heard without a host: <folder>/dry.wav and <folder>/wet.wav.

#include "PluginCore.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// The same rate sets the phrase length, the tail length, the kernel's reset and the WAV header.
constexpr int kSampleRate = 44100;
constexpr uint32_t kBlockFrames = 512;

// Karplus-Strong plucks of an open-chord arpeggio, with a pick click on each.
std::vector<float> pluckedPhrase()
{
    const double notesHz[] = {82.41, 123.47, 164.81, 207.65, 246.94, 329.63, 246.94, 164.81};
    const double noteSeconds = 0.35;
    // Each note starts 0.35 s after the previous one, with one extra second after the last start:
    // 44100 * (0.35 * 8 + 1.0) = 167580 samples.
    const size_t total = static_cast<size_t>(kSampleRate * (noteSeconds * std::size(notesHz) + 1.0));
    std::vector<float> out(total, 0.0f);
    std::mt19937 random(2026);
    std::uniform_real_distribution<double> excite(-1.0, 1.0);

    for (size_t note = 0; note < std::size(notesHz); ++note) {
        // The delay line length sets the pitch, and truncation raises it slightly: 44100 / 82.41
        // gives 535 samples, which sounds at about 82.43 Hz.
        const auto period = static_cast<size_t>(kSampleRate / notesHz[note]);
        std::vector<double> string(period);
        for (double& s : string) s = excite(random);
        // Note 1 starts at 0.35 * 44100 = 15435 samples.
        const auto start = static_cast<size_t>(static_cast<double>(note) * noteSeconds * kSampleRate);
        size_t position = 0;
        // Each note rings to the end of the buffer, overlapping later notes, which are summed into
        // out.
        for (size_t n = start; n < total; ++n) {
            const size_t next = (position + 1) % period;
            const double sample = string[position];
            // Averaging adjacent samples damps the high frequencies. A loop gain just under 1
            // (0.4985 * 2) makes the string decay rather than grow.
            string[position] = 0.4985 * (string[position] + string[next]);
            position = next;
            double click = 0.0;
            // The click lasts 40 samples, decaying by a factor of e every 6 samples.
            if (n - start < 40) click = 0.5 * std::exp(-static_cast<double>(n - start) / 6.0);
            out[n] += static_cast<float>(0.22 * sample + click);
        }
    }
    return out;
}

std::vector<float> renderStereo(PluginCore& core, const std::vector<float>& mono, size_t tailFrames)
{
    // Adds tailFrames of silent input after the phrase so the reverb's tail is rendered.
    const size_t frames = mono.size() + tailFrames;
    std::vector<float> left(frames, 0.0f), right(frames, 0.0f);
    std::copy(mono.begin(), mono.end(), left.begin());
    std::copy(mono.begin(), mono.end(), right.begin());
    std::vector<float> outLeft(frames), outRight(frames);

    struct NoMidi : IMidiEventQueue {
        virtual ~NoMidi() = default;
        uint32_t eventCount() override { return 0; }
        bool deliverEventsAt(uint32_t) override { return true; }
    } midi;
    // The same default time info and empty MIDI queue are passed with every block.
    HostTimeInfo time;
    for (size_t start = 0; start < frames; start += kBlockFrames) {
        float* inputs[2] = {left.data() + start, right.data() + start};
        float* outputs[2] = {outLeft.data() + start, outRight.data() + start};
        AudioBlockInfo block;
        block.inputs = inputs;
        block.outputs = outputs;
        block.inputChannelCount = 2;
        block.outputChannelCount = 2;
        // The last block can be shorter. For the demo, 167580 + 132300 = 299880 frames; after 585
        // full blocks, 360 frames remain.
        block.frameCount = static_cast<uint32_t>(std::min<size_t>(kBlockFrames, frames - start));
        block.hostTime = &time;
        block.midiQueue = &midi;
        core.processBlock(block);
    }
    // libsndfile writes frames as interleaved left and right samples.
    std::vector<float> interleaved(frames * 2);
    for (size_t n = 0; n < frames; ++n) {
        interleaved[2 * n] = outLeft[n];
        interleaved[2 * n + 1] = outRight[n];
    }
    return interleaved;
}

bool writeWav(const std::string& path, const std::vector<float>& interleaved, int channels)
{
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = channels;
    // The float samples are written as 24-bit PCM.
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "tarrow-demo: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    const auto frames = static_cast<sf_count_t>(interleaved.size() / static_cast<size_t>(channels));
    // Succeeds only if every frame was written. The file is closed either way.
    const bool complete = sf_writef_float(file, interleaved.data(), frames) == frames;
    sf_close(file);
    return complete;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarrow-demo OUTPUT-FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<float> phrase = pluckedPhrase();

    PluginCore core;
    KernelStartup startup;
    // The kernel is initialised, reset to the sample rate, and given its parameters before any
    // block is processed.
    core.initializeKernel(startup);
    ResetSettings settings{kSampleRate, 24};
    core.reset(settings);
    core.storeParameterValue(controlID::m_uOffOn, 1);
    core.storeParameterValue(controlID::m_dRevTime, 1.6);
    core.storeParameterValue(controlID::m_dWetLevel, 0.45);
    core.storeParameterValue(controlID::m_dGain, 0.9);

    // The dry render has no tail, so dry.wav is 3 seconds shorter than wet.wav.
    std::vector<float> dry(phrase.size() * 2);
    for (size_t n = 0; n < phrase.size(); ++n) dry[2 * n] = dry[2 * n + 1] = phrase[n];
    const std::vector<float> wet = renderStereo(core, phrase, 3 * kSampleRate);

    // Returns 2 for wrong usage and 1 if either file fails. If dry.wav fails, wet.wav is not
    // attempted.
    if (!writeWav(folder + "/dry.wav", dry, 2) || !writeWav(folder + "/wet.wav", wet, 2)) return 1;
    return 0;
}
