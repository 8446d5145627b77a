#include "Lv2Plugin.h"

#include "FlushDenormals.h"
#include "PluginBase.h"
#include "PluginRegistration.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Lv2Shell {

namespace {

bool validSampleRate(double sampleRate) { return std::isfinite(sampleRate) && sampleRate > 0.0; }

// The kernel's actual value for a port value; NaN when there is none to store.
double actualFromPort(const PluginParameter& parameter, float portValue)
{
    if (std::isnan(portValue)) return std::numeric_limits<double>::quiet_NaN();
    return std::fmin(std::fmax(static_cast<double>(portValue), parameter.minimum()),
                     parameter.maximum());
}

}  // namespace

std::unique_ptr<Lv2Plugin> Lv2Plugin::create(const Lv2Configuration& configuration,
                                             double sampleRate) noexcept
{
    if (!validSampleRate(sampleRate)) return nullptr;
    try {
        std::unique_ptr<Lv2Plugin> plugin(
            new Lv2Plugin(pluginRegistration().createKernel(), configuration, sampleRate));
        if (!plugin->resetKernel()) return nullptr;
        return plugin;
    } catch (...) {
        return nullptr;
    }
}

Lv2Plugin::Lv2Plugin(std::unique_ptr<PluginBase> newKernel, const Lv2Configuration& channels,
                     double rate)
    : kernel(std::move(newKernel)),
      configuration(channels),
      sampleRate(rate),
      ports(Lv2PortLayout::forKernel(*kernel, channels)),
      controlBuffers(ports.controls.size(), nullptr),
      takenValues(ports.controls.size(), std::numeric_limits<float>::quiet_NaN()),
      inputBuffers(ports.inputChannels, nullptr),
      outputBuffers(ports.outputChannels, nullptr)
{
}

Lv2Plugin::~Lv2Plugin() = default;

bool Lv2Plugin::resetKernel() noexcept
{
    ResetSettings settings;
    settings.sampleRate = sampleRate;
    settings.bitDepth = 32;  // LV2 audio is always 32-bit float
    // A kernel may allocate in reset; its failure must not reach the host.
    try {
        return kernel->reset(settings);
    } catch (...) {
        return false;
    }
}

void Lv2Plugin::connectPort(uint32_t port, void* data) noexcept
{
    if (port < ports.enabledPort) {
        controlBuffers[port] = static_cast<const float*>(data);
    } else if (port == ports.enabledPort) {
        enabledBuffer = static_cast<const float*>(data);
    } else if (port < ports.firstOutputPort) {
        inputBuffers[port - ports.firstInputPort] = static_cast<float*>(data);
    } else if (port < ports.portCount) {
        outputBuffers[port - ports.firstOutputPort] = static_cast<float*>(data);
    }
}

void Lv2Plugin::activate() noexcept { resetKernel(); }

void Lv2Plugin::deactivate() noexcept {}

void Lv2Plugin::applyControlPorts() noexcept
{
    for (size_t index = 0; index < controlBuffers.size(); ++index) {
        const float* buffer = controlBuffers[index];
        if (buffer == nullptr) continue;
        const float value = *buffer;
        // Bitwise, so that NaN compares equal to itself and is skipped once seen.
        if (std::memcmp(&value, &takenValues[index], sizeof value) == 0) continue;
        takenValues[index] = value;
        PluginParameter& parameter = *ports.controls[index];
        const double actual = actualFromPort(parameter, value);
        if (!std::isnan(actual)) parameter.storeValue(actual);
    }
}

void Lv2Plugin::passThrough(uint32_t frameCount) noexcept
{
    // A mono input feeds every output channel, so bypass never leaves one silent.
    for (size_t channel = 0; channel < outputBuffers.size(); ++channel) {
        const float* source = inputBuffers[std::min(channel, inputBuffers.size() - 1)];
        float* destination = outputBuffers[channel];
        if (source != destination) {
            std::memmove(destination, source, static_cast<size_t>(frameCount) * sizeof(float));
        }
    }
}

void Lv2Plugin::run(uint32_t frameCount) noexcept
{
    applyControlPorts();
    for (const float* buffer : inputBuffers) {
        if (buffer == nullptr) return;
    }
    for (const float* buffer : outputBuffers) {
        if (buffer == nullptr) return;
    }
    if (enabledBuffer != nullptr && !(*enabledBuffer > 0.5f)) {
        passThrough(frameCount);
        return;
    }

    HostTimeInfo timing;
    AudioBlockInfo block;
    block.inputs = inputBuffers.data();
    block.outputs = outputBuffers.data();
    block.inputChannelCount = ports.inputChannels;
    block.outputChannelCount = ports.outputChannels;
    block.inputFormat = configuration.inputFormat;
    block.outputFormat = configuration.outputFormat;
    block.auxInputFormat = ChannelFormats::kNone;
    block.auxOutputFormat = ChannelFormats::kNone;
    block.frameCount = frameCount;
    block.hostTime = &timing;
    block.midiQueue = &noEvents;
    ScopedFlushDenormals flushDenormals;
    kernel->processBlock(block);
}

}  // namespace Lv2Shell
