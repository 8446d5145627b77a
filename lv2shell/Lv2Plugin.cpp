/*
 * Adapts a PluginRunner to an LV2 instance. create builds the kernel and runner, refusing when
 * setup is rejected. connectPort records host buffer pointers. Each run first sends changed
 * control values and the enabled state to the runner, then processes audio, then writes the meter
 * ports.
 */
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
    // An exception must not cross the C plugin interface; a null result tells the host that
    // instantiation failed.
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

Lv2Plugin::Lv2Plugin(std::unique_ptr<PluginRunner> newRunner, const Lv2Configuration& configuration)
    : runner(std::move(newRunner)),
      channels(configuration.channels),
      ports(Lv2PortLayout::forKernel(runner->kernel(), configuration)),
      buffers(ports.portCount, nullptr),
      takenValues(ports.controls.size(), std::numeric_limits<float>::quiet_NaN())
{
}

Lv2Plugin::~Lv2Plugin() = default;

double Lv2Plugin::portValue(const PluginParameter& parameter, float value)
{
    const auto actual = static_cast<double>(value);
    // Switches snap to 0 or 1: 0.4 gives 1.0, while 0 or -1 gives 0.0. NaN passes through
    // unchanged.
    if (parameter.isSwitch() && !std::isnan(actual)) return actual > 0.0 ? 1.0 : 0.0;
    return actual;
}

void Lv2Plugin::connectPort(uint32_t port, void* data) noexcept
{
    // Port numbers beyond the layout are ignored rather than stored.
    if (port < buffers.size()) buffers[port] = static_cast<float*>(data);
}

void Lv2Plugin::activate() noexcept { runner->restart(); }

void Lv2Plugin::deactivate() noexcept {}

void Lv2Plugin::applyControlPorts() noexcept
{
    for (size_t index = 0; index < takenValues.size(); ++index) {
        const float* buffer = buffers[ports.controlPorts[index]];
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
    const float* enabled = buffers[ports.enabledPort];
    if (enabled == nullptr || std::isnan(*enabled)) return;
    // Zero or below means bypass; setBypass is called only when the state changes.
    const bool bypass = !(*enabled > 0.0f);
    if (bypass != runner->bypassed()) runner->setBypass(bypass);
}

void Lv2Plugin::writeMeterPorts() noexcept
{
    for (size_t index = 0; index < ports.meters.size(); ++index) {
        float* buffer = buffers[ports.firstMeterPort + index];
        // While meters are not live, the ports read 0 instead of a stale value.
        if (buffer != nullptr) *buffer = runner->metersLive() ? ports.meters[index]->value() : 0.0f;
    }
}

void Lv2Plugin::run(uint32_t frameCount) noexcept
{
    // Controls and bypass are applied before process so this block uses them; meters are written
    // after so they reflect it.
    applyControlPorts();
    applyEnabledPort();
    runner->process(channels, &buffers[ports.firstInputPort], &buffers[ports.firstOutputPort],
                    frameCount);
    writeMeterPorts();
}

}  // namespace Lv2Shell
