#pragma once

// What a host reads from a built bundle's Turtle files through lilv, without
// loading the library: its plug-ins and where their ports are.

#include <lilv/lilv.h>

#include <string>
#include <vector>

namespace TarrowTest {

struct Lv2PluginInfo {
    std::string uri;
    uint32_t controlPorts = 0;  // the index of the bypass port (lv2:enabled)
    uint32_t inputs = 0;
    uint32_t outputs = 0;
    std::vector<float> maxima;  // of the control ports, by index
};

// Every plug-in of the bundle in `bundleDirectory`, in the order lilv lists them.
inline std::vector<Lv2PluginInfo> readBundle(const std::string& bundleDirectory)
{
    std::vector<Lv2PluginInfo> plugins;
    LilvWorld* world = lilv_world_new();
    LilvNode* bundle = lilv_new_file_uri(world, nullptr, (bundleDirectory + "/").c_str());
    lilv_world_load_bundle(world, bundle);
    LilvNode* audio = lilv_new_uri(world, LILV_URI_AUDIO_PORT);
    LilvNode* input = lilv_new_uri(world, LILV_URI_INPUT_PORT);
    LilvNode* output = lilv_new_uri(world, LILV_URI_OUTPUT_PORT);
    LilvNode* enabledSymbol = lilv_new_string(world, "enabled");
    const LilvPlugins* all = lilv_world_get_all_plugins(world);
    LILV_FOREACH(plugins, it, all)
    {
        const LilvPlugin* plugin = lilv_plugins_get(all, it);
        if (!lilv_node_equals(lilv_plugin_get_bundle_uri(plugin), bundle)) continue;
        Lv2PluginInfo info;
        info.uri = lilv_node_as_uri(lilv_plugin_get_uri(plugin));
        const LilvPort* enabled = lilv_plugin_get_port_by_symbol(plugin, enabledSymbol);
        info.controlPorts = enabled ? lilv_port_get_index(plugin, enabled) : 0;
        info.inputs = lilv_plugin_get_num_ports_of_class(plugin, audio, input, nullptr);
        info.outputs = lilv_plugin_get_num_ports_of_class(plugin, audio, output, nullptr);
        std::vector<float> maxima(lilv_plugin_get_num_ports(plugin));
        lilv_plugin_get_port_ranges_float(plugin, nullptr, maxima.data(), nullptr);
        info.maxima.assign(maxima.begin(), maxima.begin() + info.controlPorts);
        plugins.push_back(info);
    }
    lilv_node_free(enabledSymbol);
    lilv_node_free(output);
    lilv_node_free(input);
    lilv_node_free(audio);
    lilv_node_free(bundle);
    lilv_world_free(world);
    return plugins;
}

}  // namespace TarrowTest
