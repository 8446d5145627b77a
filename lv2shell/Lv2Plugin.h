#pragma once

// One LV2 plug-in instance: LV2's calls and port buffers translated into a
// PluginRunner around a kernel from the registration.
//
// Lifecycle, as an LV2 host drives it: create (instantiate, with the sample
// rate and the host's largest block when it says; the kernel is reset for
// them, and a refusal refuses the instance), connectPort for every port,
// activate, run any number of times, deactivate; activate again after a
// deactivate; destroy (cleanup). A sample-rate change is a new instance. LV2's
// activate cannot refuse: when the kernel refuses that reset, run passes the
// input through until an activation succeeds.
//
// Threads: run on the audio thread: it never allocates, locks, makes a system
// call or throws. Everything else on the host's main thread, never during
// run. connectPort may also come between runs on the audio thread.
//
// Ports: at the start of each run, a control port whose value changed since
// the last run goes to the runner (portValue says how LV2's port rules map
// onto the kernel's values). The enabled port processes above 0 and bypasses
// at 0 or below, with the runner's crossfade; NaN keeps the last state. After
// the run, each meter's value goes to its output port.

#include "KernelInterfaces.h"
#include "Lv2PortLayout.h"

#include <memory>
#include <vector>

class PluginParameter;
class PluginRunner;

namespace Lv2Shell {

class Lv2Plugin {
public:
    // Null when the kernel cannot be made or refuses the set-up.
    // `maxBlockFrames` 0: the host did not say.
    static std::unique_ptr<Lv2Plugin> create(const Lv2Configuration& configuration,
                                             double sampleRate,
                                             uint32_t maxBlockFrames = 0) noexcept;
    ~Lv2Plugin();
    Lv2Plugin(const Lv2Plugin&) = delete;
    Lv2Plugin& operator=(const Lv2Plugin&) = delete;

    // `data` is the host's buffer for the port (or null); ports out of range are ignored.
    void connectPort(uint32_t port, void* data) noexcept;
    // Resets the kernel, as a host that restarts processing expects.
    void activate() noexcept;
    void deactivate() noexcept;
    void run(uint32_t frameCount) noexcept;

    // The kernel's actual value for a control port's value under LV2's port
    // rules: a toggle is on for any value above 0; everything else goes to
    // the runner as it is (the runner clamps it and picks a list's entry).
    static double portValue(const PluginParameter& parameter, float value);

private:
    Lv2Plugin(std::unique_ptr<PluginRunner> runner, const Lv2Configuration& configuration);
    void applyControlPorts() noexcept;
    void applyEnabledPort() noexcept;
    void writeMeterPorts() noexcept;

    std::unique_ptr<PluginRunner> runner;
    ChannelPair channels;
    Lv2PortLayout ports;
    // The host's buffer of every port, by port index; null until connected.
    std::vector<float*> buffers;
    // The value last taken from each control port, in the order of
    // ports.controls (NaN before the first run, so every port is read once).
    std::vector<float> takenValues;
};

}  // namespace Lv2Shell
