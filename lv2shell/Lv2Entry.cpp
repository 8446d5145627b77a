// The module's one entry point, lv2_descriptor: one descriptor per channel
// configuration the kernel declares, in the order of the shell's table (the
// Turtle files the build writes list the same URIs).

#include "Lv2Plugin.h"
#include "Lv2PortLayout.h"
#include "PluginBase.h"
#include "PluginRegistration.h"

#include <lv2/core/lv2.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Lv2Shell::Lv2Configuration;
using Lv2Shell::Lv2Plugin;

struct PublishedPlugin {
    std::string uri;
    const Lv2Configuration* configuration;
};

Lv2Plugin& instanceOf(LV2_Handle handle) { return *static_cast<Lv2Plugin*>(handle); }

// Built once, on the first lv2_descriptor call (the host's main thread); the
// descriptors' addresses stay valid for the life of the module.
struct DescriptorTable {
    std::vector<PublishedPlugin> plugins;
    std::vector<LV2_Descriptor> descriptors;

    DescriptorTable();
    const Lv2Configuration* configurationOf(const LV2_Descriptor* descriptor) const
    {
        for (size_t index = 0; index < descriptors.size(); ++index) {
            if (&descriptors[index] == descriptor) return plugins[index].configuration;
        }
        return nullptr;
    }
};

const DescriptorTable& descriptorTable();

LV2_Handle instantiate(const LV2_Descriptor* descriptor, double sampleRate, const char*,
                       const LV2_Feature* const*)
{
    const Lv2Configuration* configuration = descriptorTable().configurationOf(descriptor);
    if (configuration == nullptr) return nullptr;
    return Lv2Plugin::create(*configuration, sampleRate).release();
}

void connectPort(LV2_Handle handle, uint32_t port, void* data)
{
    instanceOf(handle).connectPort(port, data);
}

void activate(LV2_Handle handle) { instanceOf(handle).activate(); }

void run(LV2_Handle handle, uint32_t frameCount) { instanceOf(handle).run(frameCount); }

void deactivate(LV2_Handle handle) { instanceOf(handle).deactivate(); }

void cleanup(LV2_Handle handle) { delete &instanceOf(handle); }

const void* extensionData(const char*) { return nullptr; }

DescriptorTable::DescriptorTable()
{
    const std::unique_ptr<PluginBase> kernel = pluginRegistration().createKernel();
    for (const Lv2Configuration* configuration : Lv2Shell::publishedConfigurations(*kernel)) {
        plugins.push_back(
            {Lv2Shell::pluginUri(pluginRegistration(), *configuration), configuration});
    }
    for (const PublishedPlugin& plugin : plugins) {
        descriptors.push_back({plugin.uri.c_str(), &instantiate, &connectPort, &activate, &run,
                               &deactivate, &cleanup, &extensionData});
    }
}

const DescriptorTable& descriptorTable()
{
    static const DescriptorTable table;
    return table;
}

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    try {
        const DescriptorTable& table = descriptorTable();
        return index < table.descriptors.size() ? &table.descriptors[index] : nullptr;
    } catch (...) {
        return nullptr;
    }
}
