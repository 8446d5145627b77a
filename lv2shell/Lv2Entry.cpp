// The module's one entry point, lv2_descriptor: one descriptor per channel
// configuration the kernel declares, in the order of the shell's table (the
// Turtle files the build writes list the same URIs).

#include "Lv2Plugin.h"
#include "Lv2PortLayout.h"
#include "PluginBase.h"
#include "PluginRegistration.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/core/lv2_util.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstring>

#include <memory>
#include <string>
#include <vector>

namespace {

using Lv2Shell::Lv2Configuration;
using Lv2Shell::Lv2Plugin;

Lv2Plugin& instanceOf(LV2_Handle handle) { return *static_cast<Lv2Plugin*>(handle); }

// Built once, on the first lv2_descriptor call (the host's main thread); the
// descriptors' addresses stay valid for the life of the module.
struct DescriptorTable {
    std::vector<std::string> uris;  // one per configuration the kernel declares
    std::vector<LV2_Descriptor> descriptors;

    DescriptorTable();
};

// The largest block the host says it will run, from its options (the
// maximum, else the nominal length); 0 when it says neither.
uint32_t announcedBlockLength(const LV2_Feature* const* features)
{
    const auto* map = static_cast<const LV2_URID_Map*>(lv2_features_data(features, LV2_URID__map));
    const auto* options =
        static_cast<const LV2_Options_Option*>(lv2_features_data(features, LV2_OPTIONS__options));
    if (map == nullptr || map->map == nullptr || options == nullptr) return 0;
    const LV2_URID atomInt = map->map(map->handle, LV2_ATOM__Int);
    const LV2_URID maximum = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
    const LV2_URID nominal = map->map(map->handle, LV2_BUF_SIZE__nominalBlockLength);
    int32_t maximumFrames = 0;
    int32_t nominalFrames = 0;
    for (const LV2_Options_Option* option = options; option->key != 0; ++option) {
        if (option->type != atomInt || option->size != sizeof(int32_t) || option->value == nullptr)
            continue;
        int32_t frames = 0;
        std::memcpy(&frames, option->value, sizeof frames);
        if (option->key == maximum) maximumFrames = frames;
        if (option->key == nominal) nominalFrames = frames;
    }
    const int32_t frames = maximumFrames > 0 ? maximumFrames : nominalFrames;
    return frames > 0 ? static_cast<uint32_t>(frames) : 0;
}

LV2_Handle instantiate(const LV2_Descriptor* descriptor, double sampleRate, const char*,
                       const LV2_Feature* const* features)
{
    // The descriptor is one of ours: its URI names its configuration.
    for (const Lv2Configuration& configuration : Lv2Shell::allConfigurations()) {
        if (Lv2Shell::pluginUri(pluginRegistration(), configuration) != descriptor->URI) continue;
        return Lv2Plugin::create(configuration, sampleRate, announcedBlockLength(features))
            .release();
    }
    return nullptr;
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
    for (const Lv2Configuration* configuration : Lv2Shell::publishedConfigurations(*kernel))
        uris.push_back(Lv2Shell::pluginUri(pluginRegistration(), *configuration));
    for (const std::string& uri : uris) {
        descriptors.push_back({uri.c_str(), &instantiate, &connectPort, &activate, &run,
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
