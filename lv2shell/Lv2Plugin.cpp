#include "Lv2Plugin.h"

#include "PluginBase.h"
#include "PluginRegistration.h"
#include "PluginRunner.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Lv2Shell {

std::unique_ptr<Lv2Plugin> Lv2Plugin::create(const Lv2Configuration& configuration,
                                             double sampleRate, uint32_t maxBlockFrames) noexcept
{
    try {
        auto runner = std::make_unique<PluginRunner>(pluginRegistration().createKernel());
        // LV2 audio is always 32-bit float.
        if (runner->setUp(sampleRate, maxBlockFrames, 32) != PluginRunner::SetupResult::Accepted)
            return nullptr;
        return std::unique_ptr<Lv2Plugin>(new Lv2Plugin(std::move(runner), configuration));
    } catch (...) {
        return nullptr;
    }
}

Lv2Plugin::Lv2Plugin(std::unique_ptr<PluginRunner> newRunner, const Lv2Configuration& channels)
    : runner(std::move(newRunner)),
      configuration(channels),
      ports(Lv2PortLayout::forKernel(runner->kernel(), channels)),
      controlBuffers(ports.controls.size(), nullptr),
      takenValues(ports.controls.size(), std::numeric_limits<float>::quiet_NaN()),
      meterBuffers(ports.meters.size(), nullptr),
      inputBuffers(ports.inputChannels, nullptr),
      outputBuffers(ports.outputChannels, nullptr)
{
}

Lv2Plugin::~Lv2Plugin() = default;

double Lv2Plugin::portValue(const PluginParameter& parameter, float value)
{
    const auto actual = static_cast<double>(value);
    if (parameter.isSwitch() && !std::isnan(actual)) return actual > 0.0 ? 1.0 : 0.0;
    return actual;
}

void Lv2Plugin::connectPort(uint32_t port, void* data) noexcept
{
    if (const int64_t control = ports.controlAtPort(port); control >= 0) {
        controlBuffers[static_cast<size_t>(control)] = static_cast<const float*>(data);
    } else if (port == ports.enabledPort) {
        enabledBuffer = static_cast<const float*>(data);
    } else if (port < ports.firstOutputPort) {
        inputBuffers[port - ports.firstInputPort] = static_cast<float*>(data);
    } else if (port < ports.firstMeterPort) {
        outputBuffers[port - ports.firstOutputPort] = static_cast<float*>(data);
    } else if (port < ports.firstMeterPort + meterBuffers.size()) {
        meterBuffers[port - ports.firstMeterPort] = static_cast<float*>(data);
    }
}

void Lv2Plugin::activate() noexcept { runner->restart(); }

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
        const PluginParameter& parameter = *ports.controls[index];
        runner->takeValue(parameter.controlId(), portValue(parameter, value));
    }
}

void Lv2Plugin::applyEnabledPort() noexcept
{
    if (enabledBuffer == nullptr || std::isnan(*enabledBuffer)) return;
    const bool bypass = !(*enabledBuffer > 0.0f);
    if (bypass != runner->bypassed()) runner->setBypass(bypass);
}

void Lv2Plugin::writeMeterPorts() noexcept
{
    for (size_t index = 0; index < meterBuffers.size(); ++index) {
        if (meterBuffers[index] == nullptr) continue;
        *meterBuffers[index] = runner->metersLive() ? ports.meters[index]->value() : 0.0f;
    }
}

void Lv2Plugin::run(uint32_t frameCount) noexcept
{
    applyControlPorts();
    applyEnabledPort();
    for (const float* buffer : inputBuffers) {
        if (buffer == nullptr) return;
    }
    for (const float* buffer : outputBuffers) {
        if (buffer == nullptr) return;
    }

    AudioBlockInfo block;
    block.inputs = inputBuffers.data();
    block.outputs = outputBuffers.data();
    block.inputChannelCount = ports.inputChannels;
    block.outputChannelCount = ports.outputChannels;
    block.inputFormat = configuration.inputFormat;
    block.outputFormat = configuration.outputFormat;
    block.frameCount = frameCount;
    runner->process(block);
    writeMeterPorts();
}

}  // namespace Lv2Shell
