// Renders a fixed stereo test signal through the effect kernel and writes the
// output as raw little-endian 32-bit floats, left and right interleaved. The
// same program built for another processor (or operating system) must write
// the same bytes: the test command compares the files.
//
// Usage: kernel-reference-render OUTPUT.raw
//        kernel-reference-render --compare A.raw B.raw
// The second form says how many samples differ and by how much at most, and
// exits 0 only when the two files are identical.

#include "ControlIds.h"
#include "KernelHarness.h"
#include "PluginCore.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Setting {
    int block;  // applied before this block
    int32_t controlId;
    double value;
};

// Every parameter that reaches the sound, including the reverberators' rebuild
// (wide mode) and each input routing.
constexpr Setting kSettings[] = {
    {0, controlID::m_uOffOn, 1},         {0, controlID::m_dRevTime, 1.6},
    {0, controlID::m_dWetLevel, 0.4},    {40, controlID::m_uInputChannel, 1},
    {80, controlID::m_uInputChannel, 2}, {120, controlID::m_uInputChannel, 3},
    {160, controlID::m_dRevTime, 0.3},   {200, controlID::m_uWideModeOFFON, 1},
    {240, controlID::m_dVolume, 0.2},    {280, controlID::m_dGain, 0.9},
    {320, controlID::m_uOffOn, 0},       {340, controlID::m_uOffOn, 1},
};
constexpr int kBlocks = 400;
constexpr size_t kFrames = 256;

// A deterministic noise burst with impulses: integer arithmetic, so the input
// is the same everywhere.
float testSample(uint32_t& state, size_t frame)
{
    state = state * 1664525u + 1013904223u;
    const float noise = static_cast<float>(static_cast<int32_t>(state >> 8) - (1 << 23)) /
                        static_cast<float>(1 << 23);
    if (frame % 9000 == 0) return 0.9f;
    return frame % 48000 < 12000 ? 0.5f * noise : 0.0f;
}

std::vector<float> readSamples(const char* path)
{
    std::vector<float> samples;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return samples;
    unsigned char bytes[4];
    while (std::fread(bytes, 1, 4, file) == 4) {
        const uint32_t bits = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                              uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
        float sample;
        std::memcpy(&sample, &bits, sizeof sample);
        samples.push_back(sample);
    }
    std::fclose(file);
    return samples;
}

int compare(const char* first, const char* second)
{
    const std::vector<float> a = readSamples(first), b = readSamples(second);
    if (a.empty() || a.size() != b.size()) {
        std::fprintf(stderr, "%s and %s differ in length (%zu and %zu samples)\n", first, second,
                     a.size(), b.size());
        return 1;
    }
    size_t differing = 0;
    double largest = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) {
            ++differing;
            largest = std::fmax(largest,
                                std::fabs(static_cast<double>(a[i]) - static_cast<double>(b[i])));
        }
    }
    std::printf("%zu of %zu samples differ; largest difference %g\n", differing, a.size(), largest);
    return differing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--compare") == 0) return compare(argv[2], argv[3]);
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: kernel-reference-render OUTPUT.raw\n"
                     "       kernel-reference-render --compare A.raw B.raw\n");
        return 2;
    }
    PluginCore core;
    KernelStartup startup{&core};
    core.initializeKernel(startup);
    ResetSettings reset{48000.0, 24};
    core.reset(reset);
    KernelHarness harness(core);

    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    uint32_t leftState = 1, rightState = 2;
    size_t frame = 0;
    std::vector<unsigned char> bytes;
    for (int block = 0; block < kBlocks; ++block) {
        for (const Setting& setting : kSettings) {
            if (setting.block == block) {
                ParameterChangeInfo info;
                core.setParameterValue(setting.controlId, setting.value, info);
            }
        }
        std::vector<std::vector<float>> input(2, std::vector<float>(kFrames));
        for (size_t i = 0; i < kFrames; ++i, ++frame) {
            input[0][i] = testSample(leftState, frame);
            input[1][i] = testSample(rightState, frame + 4500);
        }
        const auto output = harness.run(input, 2);
        bytes.clear();
        for (size_t i = 0; i < kFrames; ++i) {
            for (const auto& channel : output) {
                uint32_t bits;
                static_assert(sizeof bits == sizeof(float));
                std::memcpy(&bits, &channel[i], sizeof bits);
                for (int byte = 0; byte < 4; ++byte)
                    bytes.push_back(static_cast<unsigned char>(bits >> (8 * byte)));
            }
        }
        if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            std::perror(argv[1]);
            std::fclose(file);
            return 1;
        }
    }
    return std::fclose(file) == 0 ? 0 : 1;
}
