#pragma once

// One LV2 plug-in instance: a kernel from the registration, driven through
// its block path from the host's port buffers.
//
// Lifecycle, as an LV2 host drives it: create (instantiate, with the sample
// rate; the kernel is reset for it), connectPort for every port, activate,
// run any number of times, deactivate; activate again after a deactivate;
// destroy (cleanup). A sample-rate change is a new instance.
//
// Threads: run on the audio thread: it never allocates, locks, makes a system
// call or throws. Everything else on the host's main thread, never during
// run. connectPort may also come between runs on the audio thread.
//
// Parameters: at the start of each run, a control port whose value changed
// since the last run goes into its kernel parameter as an actual value, as
// the VST 3 shell stores a host's change: NaN is ignored, anything else is
// clamped to the parameter's range. The kernel then takes it up at its own
// cadence; after activate, the first run's values are in force at once.

#include "KernelInterfaces.h"
#include "Lv2PortLayout.h"

#include <memory>
#include <vector>

class PluginBase;

namespace Lv2Shell {

class Lv2Plugin {
public:
    // Null when the kernel cannot be made or refuses the sample rate.
    static std::unique_ptr<Lv2Plugin> create(const Lv2Configuration& configuration,
                                             double sampleRate) noexcept;
    ~Lv2Plugin();
    Lv2Plugin(const Lv2Plugin&) = delete;
    Lv2Plugin& operator=(const Lv2Plugin&) = delete;

    // `data` is the host's buffer for the port (or null); ports out of range are ignored.
    void connectPort(uint32_t port, void* data) noexcept;
    // Resets the kernel, as a host that restarts processing expects.
    void activate() noexcept;
    void deactivate() noexcept;
    void run(uint32_t frameCount) noexcept;

    const Lv2PortLayout& layout() const { return ports; }

private:
    // No MIDI reaches an LV2 instance of these kernels: an empty queue.
    class NoEvents final : public IMidiEventQueue {
    public:
        uint32_t eventCount() override { return 0; }
        bool deliverEventsAt(uint32_t) override { return false; }
    };

    Lv2Plugin(std::unique_ptr<PluginBase> kernel, const Lv2Configuration& configuration,
              double sampleRate);
    bool resetKernel() noexcept;
    void applyControlPorts() noexcept;
    void passThrough(uint32_t frameCount) noexcept;

    std::unique_ptr<PluginBase> kernel;
    const Lv2Configuration& configuration;
    double sampleRate;
    Lv2PortLayout ports;
    // One slot per control port: the host's buffer, and the value last taken
    // from it (NaN before the first run, so every port is read once).
    std::vector<const float*> controlBuffers;
    std::vector<float> takenValues;
    const float* enabledBuffer = nullptr;
    std::vector<float*> inputBuffers;
    std::vector<float*> outputBuffers;
    NoEvents noEvents;
};

}  // namespace Lv2Shell
