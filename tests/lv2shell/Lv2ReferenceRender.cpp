// Renders a fixed signal through every plug-in of a built LV2 library, loaded
// as a host loads it (dlopen, lv2_descriptor), and writes every output
// channel as raw little-endian 32-bit floats, plug-in after plug-in. The same
// program and library built for another processor must write the same bytes:
// the test command renders with the x86-64 and the AArch64 builds and compares
// the files (kernel-reference-render --compare).
//
// Usage: lv2-reference-render LIBRARY.so OUTPUT.raw

#include "ControlIds.h"
#include "Lv2PortLayout.h"
#include "PluginBase.h"
#include "PluginRegistration.h"

#include <lv2/core/lv2.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Setting {
    int block;  // written to its port before this block
    int32_t controlId;
    float value;
};

constexpr Setting kSettings[] = {
    {0, controlID::m_uOffOn, 1.0f},           {0, controlID::m_dRevTime, 1.6f},
    {0, controlID::m_dWetLevel, 0.4f},        {50, controlID::m_uInputChannel, 1.0f},
    {90, controlID::m_uInputChannel, 3.0f},   {130, controlID::m_dRevTime, 0.3f},
    {170, controlID::m_uWideModeOFFON, 1.0f}, {210, controlID::m_dVolume, 0.2f},
    {250, controlID::m_dGain, 0.9f},          {280, controlID::m_uOffOn, 0.0f},
    {290, controlID::m_uOffOn, 1.0f},
};
constexpr int kBlocks = 320;
// The sizes cycle by block index, so block 3 runs zero frames and block 4 fills the whole buffer;
// one cycle is 877 frames, and 320 blocks make 53 cycles plus 256 + 1, so 46738 frames per
// channel.
constexpr uint32_t kBlockSizes[] = {256, 1, 77, 0, 512, 31};
// Every buffer is sized by this, so it must be at least the largest entry of kBlockSizes.
constexpr uint32_t kMaxFrames = 512;
constexpr double kSampleRate = 48000.0;

// Integer arithmetic only, so the input is the same on every processor.
float testSample(uint32_t& state, uint64_t frame)
{
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every processor.
    state = state * 1103515245u + 12345u;
    // The top 24 bits, 0 to 2^24 − 1, less 2^23 give −2^23 to 2^23 − 1; these fit a float exactly,
    // and dividing by 2^23 gives [−1, 1).
    const float noise = static_cast<float>(static_cast<int32_t>(state >> 8) - (1 << 23)) /
                        static_cast<float>(1 << 23);
    // An impulse every 7000 frames, frame 0 included. The state has already advanced, so the noise
    // after an impulse is the same as without it.
    if (frame % 7000 == 0) return 0.9f;
    // Noise for the first 10000 frames of every 40000, silence for the rest.
    return frame % 40000 < 10000 ? 0.5f * noise : 0.0f;
}

void appendLittleEndian(std::vector<unsigned char>& bytes, const float* samples, uint32_t count)
{
    for (uint32_t index = 0; index < count; ++index) {
        uint32_t bits = 0;
        // Copying the bits and shifting from bit 0 writes the low byte first, whatever the
        // processor's own byte order.
        std::memcpy(&bits, &samples[index], sizeof bits);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<unsigned char>(bits >> shift));
        }
    }
}

// Fails only when instantiate refuses. Otherwise it appends this plug-in's output to `bytes`,
// block by block, with each channel's frames after the previous channel's.
bool render(const LV2_Descriptor& descriptor, const Lv2Shell::Lv2Configuration& configuration,
            std::vector<unsigned char>& bytes)
{
    const std::unique_ptr<PluginBase> kernel = pluginRegistration().createKernel();
    const Lv2Shell::Lv2PortLayout layout =
        Lv2Shell::Lv2PortLayout::forKernel(*kernel, configuration);
    LV2_Handle instance = descriptor.instantiate(&descriptor, kSampleRate, "", nullptr);
    if (instance == nullptr) return false;
    // One slot per control port up to the bypass port at enabledPort; the bypass slot keeps 1.0f,
    // and the others start at their parameter's default.
    std::vector<float> controls(layout.enabledPort + 1, 1.0f);
    for (uint32_t port = 0; port < layout.enabledPort; ++port) {
        controls[port] = static_cast<float>(layout.controls[port]->defaultActual());
    }
    std::vector<std::vector<float>> inputs(layout.inputChannels, std::vector<float>(kMaxFrames));
    std::vector<std::vector<float>> outputs(layout.outputChannels, std::vector<float>(kMaxFrames));
    // The bound is inclusive, so the bypass slot is connected with the other controls.
    for (uint32_t port = 0; port <= layout.enabledPort; ++port) {
        descriptor.connect_port(instance, port, &controls[port]);
    }
    for (uint32_t channel = 0; channel < layout.inputChannels; ++channel) {
        descriptor.connect_port(instance, layout.firstInputPort + channel, inputs[channel].data());
    }
    for (uint32_t channel = 0; channel < layout.outputChannels; ++channel) {
        descriptor.connect_port(instance, layout.firstOutputPort + channel,
                                outputs[channel].data());
    }
    descriptor.activate(instance);
    uint32_t state = 2024u;
    uint64_t frame = 0;
    // The ports stay connected to `controls`, so a value written here reaches the plug-in at this
    // block's run.
    for (int block = 0; block < kBlocks; ++block) {
        // A setting reaches every port whose parameter has its control id.
        for (const Setting& setting : kSettings) {
            if (setting.block != block) continue;
            for (uint32_t port = 0; port < layout.enabledPort; ++port) {
                if (layout.controls[port]->controlId() == setting.controlId) {
                    controls[port] = setting.value;
                }
            }
        }
        // kSettings has no two entries for one id in one block, so the listing order never decides
        // a value.
        const uint32_t frames = kBlockSizes[static_cast<size_t>(block) % std::size(kBlockSizes)];
        for (uint32_t index = 0; index < frames; ++index, ++frame) {
            // Only the first `frames` samples are refreshed. Each channel draws its own sample
            // from the shared state, so channels differ while sharing the frame's impulse.
            for (auto& channel : inputs) channel[index] = testSample(state, frame);
        }
        descriptor.run(instance, frames);
        for (const auto& channel : outputs) appendLittleEndian(bytes, channel.data(), frames);
    }
    descriptor.deactivate(instance);
    descriptor.cleanup(instance);
    return true;
}

}  // namespace

// Exits with 2 on wrong arguments and with 1 on any load, render or write failure.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: lv2-reference-render LIBRARY.so OUTPUT.raw\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    auto entry = library
                     ? reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"))
                     : nullptr;
    if (entry == nullptr) {
        std::fprintf(stderr, "lv2-reference-render: cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
    std::vector<unsigned char> bytes;
    size_t rendered = 0;
    // Plug-ins render in the order of allConfigurations, not the library's order. A URI the
    // library lists twice renders twice.
    for (const Lv2Shell::Lv2Configuration& configuration : Lv2Shell::allConfigurations()) {
        const std::string uri = Lv2Shell::pluginUri(pluginRegistration(), configuration);
        for (uint32_t index = 0; entry(index) != nullptr; ++index) {
            if (uri != entry(index)->URI) continue;
            if (!render(*entry(index), configuration, bytes)) {
                std::fprintf(stderr, "lv2-reference-render: %s refused to start\n", uri.c_str());
                return 1;
            }
            ++rendered;
        }
    }
    std::FILE* file = std::fopen(argv[2], "wb");
    // Nothing rendered counts as a failure, even when the file opened.
    const bool written = file != nullptr && rendered > 0 &&
                         std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // A failed close returns 1 without a message.
    if (file != nullptr && std::fclose(file) != 0) return 1;
    if (!written) {
        std::fprintf(stderr, "lv2-reference-render: nothing written to %s\n", argv[2]);
        return 1;
    }
    return 0;
}
