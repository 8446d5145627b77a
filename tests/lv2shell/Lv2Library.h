#pragma once

// The built LV2 library loaded as a host loads it (dlopen, lv2_descriptor),
// and one instance of a plug-in from it with its own port buffers.

#include <lv2/core/lv2.h>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace TarrowTest {

class Lv2Library {
public:
    explicit Lv2Library(const std::string& path)
        : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (handle != nullptr) {
            entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(handle, "lv2_descriptor"));
        }
    }
    ~Lv2Library()
    {
        if (handle != nullptr) dlclose(handle);
    }
    Lv2Library(const Lv2Library&) = delete;
    Lv2Library& operator=(const Lv2Library&) = delete;

    bool loaded() const { return entry != nullptr; }
    std::string error() const
    {
        const char* text = dlerror();
        return text ? text : "no lv2_descriptor";
    }

    // The descriptor with `uri`, or null.
    const LV2_Descriptor* descriptor(const std::string& uri) const
    {
        for (uint32_t index = 0; entry != nullptr; ++index) {
            const LV2_Descriptor* found = entry(index);
            if (found == nullptr) return nullptr;
            if (uri == found->URI) return found;
        }
        return nullptr;
    }
    std::vector<std::string> uris() const
    {
        std::vector<std::string> list;
        for (uint32_t index = 0; entry != nullptr && entry(index) != nullptr; ++index) {
            list.emplace_back(entry(index)->URI);
        }
        return list;
    }

private:
    void* handle = nullptr;
    LV2_Descriptor_Function entry = nullptr;
};

// The parameters of a kernel that were appended after its first release:
// LV2 publishes their ports after the audio ports (the kernel's registration
// puts them last).
template <class Kernel>
uint32_t appendedControlCount(const Kernel& kernel)
{
    uint32_t count = 0;
    for (uint32_t position = 0; position < kernel.parameterCount(); ++position)
        count += kernel.parameterAt(position)->appended() ? 1u : 0u;
    return count;
}

// An instance with a value slot for every control port and buffers for the
// audio ports; ports are connected once, as hosts usually do. `controlPorts`
// are the ports before the bypass; `appendedControls` more follow the audio
// ports (of a kernel without meters), and their slots follow the others'.
class Lv2Instance {
public:
    Lv2Instance(const LV2_Descriptor& plugin, double sampleRate, uint32_t controlPorts,
                uint32_t inputs, uint32_t outputs, uint32_t maxFrames,
                uint32_t appendedControls = 0)
        : descriptor(plugin),
          controls(controlPorts + appendedControls + 1, 0.0f),
          audioIn(inputs, std::vector<float>(maxFrames)),
          audioOut(outputs, std::vector<float>(maxFrames))
    {
        handle = descriptor.instantiate(&descriptor, sampleRate, "", nullptr);
        if (handle == nullptr) return;
        enabled() = 1.0f;
        for (uint32_t port = 0; port < controlPorts; ++port) {
            descriptor.connect_port(handle, port, &controls[port]);
        }
        descriptor.connect_port(handle, controlPorts, &enabled());
        for (uint32_t appended = 0; appended < appendedControls; ++appended) {
            descriptor.connect_port(handle, controlPorts + 1 + inputs + outputs + appended,
                                    &controls[controlPorts + appended]);
        }
        for (uint32_t channel = 0; channel < inputs; ++channel) {
            descriptor.connect_port(handle, controlPorts + 1 + channel, audioIn[channel].data());
        }
        for (uint32_t channel = 0; channel < outputs; ++channel) {
            descriptor.connect_port(handle, controlPorts + 1 + inputs + channel,
                                    audioOut[channel].data());
        }
    }
    ~Lv2Instance()
    {
        if (handle != nullptr) descriptor.cleanup(handle);
    }
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    bool valid() const { return handle != nullptr; }
    // Connects `port` to a buffer of the test's choosing (or none).
    void connectRaw(const LV2_Descriptor& plugin, uint32_t port, void* data)
    {
        plugin.connect_port(handle, port, data);
    }
    void activate() { descriptor.activate(handle); }
    void deactivate() { descriptor.deactivate(handle); }
    void run(uint32_t frames) { descriptor.run(handle, frames); }

    // Control ports by the position of their parameter in the kernel; the
    // last slot is the bypass port (lv2:enabled).
    float& control(uint32_t position) { return controls[position]; }
    float& enabled() { return controls.back(); }
    float* input(size_t channel) { return audioIn[channel].data(); }
    float* output(size_t channel) { return audioOut[channel].data(); }

private:
    const LV2_Descriptor& descriptor;
    LV2_Handle handle = nullptr;
    std::vector<float> controls;
    std::vector<std::vector<float>> audioIn;
    std::vector<std::vector<float>> audioOut;
};

}  // namespace TarrowTest
