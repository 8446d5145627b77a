// The factory presets in the built Tarrow.lv2 as a host finds them through
// lilv: every row of presets/presets.tsv is a preset of every URI, and
// applying it gives exactly the row's values on the ports of its columns.

#include "PluginBase.h"
#include "PluginRegistration.h"
#include "PresetTable.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/presets/presets.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A host's URID map, enough for lilv's state.
class UridMap {
public:
    // The feature's handle is this object's address, so the map must stay where it is once get()
    // has been called; a copy would keep a handle to the original.
    UridMap() : feature{this, &UridMap::mapUri} {}
    LV2_URID_Map* get() { return &feature; }
    LV2_URID id(const char* uri) { return mapUri(this, uri); }

private:
    // A URI's ID is its position in `uris` plus one, found by a linear search. The first URI
    // mapped gets 1, so 0 is never returned, and a repeated URI gets its earlier ID: mapping "a",
    // "b", "a" gives 1, 2, 1.
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& uris = static_cast<UridMap*>(handle)->uris;
        for (size_t index = 0; index < uris.size(); ++index) {
            if (uris[index] == uri) return static_cast<LV2_URID>(index + 1);
        }
        uris.emplace_back(uri);
        return static_cast<LV2_URID>(uris.size());
    }
    std::vector<std::string> uris;
    LV2_URID_Map feature;
};

// This gathers what lilv emits for one preset: each float value keyed by its port symbol.
// `otherType` records any value that is not one float of `floatType`, so such a value is flagged
// rather than read.
struct EmittedValues {
    LV2_URID floatType;
    std::map<std::string, float> bySymbol;
    bool otherType = false;
};

// This has the shape of lilv's port-value callback. memcpy reads the bytes without assuming the
// pointer's alignment. A symbol emitted twice keeps its last value.
void collectPortValue(const char* symbol, void* userData, const void* value, uint32_t size,
                      uint32_t type)
{
    auto& emitted = *static_cast<EmittedValues*>(userData);
    if (type != emitted.floatType || size != sizeof(float)) {
        emitted.otherType = true;
        return;
    }
    float number = 0.0f;
    std::memcpy(&number, value, sizeof number);
    emitted.bySymbol[symbol] = number;
}

class Lv2PresetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the built bundle is loaded, not the system's LV2 path, so every plug-in and preset
        // the test finds comes from that bundle.
        world = lilv_world_new();
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, TARROW_LV2_BUNDLE_PATH "/");
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        // The kernel supplies the names, kinds and order of the parameters; a parameter's position
        // is used as its LV2 port index below.
        kernel = pluginRegistration().createKernel();
    }
    void TearDown() override { lilv_world_free(world); }

    LilvWorld* world = nullptr;
    std::unique_ptr<PluginBase> kernel;
    UridMap map;
};

TEST_F(Lv2PresetTest, EveryUriOffersEveryTablePresetWithItsValues)
{
    const std::vector<TarrowTest::PresetRow> rows =
        TarrowTest::readPresetTable(TARROW_PRESET_TABLE);
    // An unreadable table path yields no rows, so this also catches a wrong TARROW_PRESET_TABLE.
    ASSERT_FALSE(rows.empty());
    LilvNode* presetClass = lilv_new_uri(world, LV2_PRESETS__Preset);
    LilvNode* label = lilv_new_uri(world, "http://www.w3.org/2000/01/rdf-schema#label");
    for (const char* suffix : {"mono", "mono-stereo", "stereo"}) {
        SCOPED_TRACE(suffix);
        const std::string uriText = std::string(TARROW_LV2_URI_BASE) + "/" + suffix;
        LilvNode* uri = lilv_new_uri(world, uriText.c_str());
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        ASSERT_NE(plugin, nullptr);

        // Preset names to their URIs, as a host's preset menu lists them.
        std::map<std::string, std::string> presets;
        // Each related preset is loaded with lilv_world_load_resource before its rdfs:label is
        // queried, so the label is available to lilv_world_get.
        LilvNodes* related = lilv_plugin_get_related(plugin, presetClass);
        LILV_FOREACH(nodes, it, related)
        {
            const LilvNode* preset = lilv_nodes_get(related, it);
            lilv_world_load_resource(world, preset);
            LilvNode* name = lilv_world_get(world, preset, label, nullptr);
            ASSERT_NE(name, nullptr);
            // Presets are keyed by label, so two presets with one label collapse into a single
            // entry, and the size check below then fails.
            presets[lilv_node_as_string(name)] = lilv_node_as_uri(preset);
            lilv_node_free(name);
        }
        lilv_nodes_free(related);
        EXPECT_EQ(presets.size(), rows.size());

        for (const TarrowTest::PresetRow& row : rows) {
            SCOPED_TRACE(row.name);
            ASSERT_EQ(presets.count(row.name), 1u);
            LilvNode* presetUri = lilv_new_uri(world, presets[row.name].c_str());
            // The state's URIDs come from `map`, so the float type has to be mapped through the
            // same map (next line) for the comparison in collectPortValue to hold.
            LilvState* state = lilv_state_new_from_world(world, map.get(), presetUri);
            lilv_node_free(presetUri);
            ASSERT_NE(state, nullptr);
            EmittedValues emitted{map.id(LV2_ATOM__Float), {}, false};
            lilv_state_emit_port_values(state, &collectPortValue, &emitted);
            lilv_state_free(state);
            EXPECT_FALSE(emitted.otherType);
            // Every emitted value must match a table column; the loop below checks only the
            // columns that name a parameter.
            EXPECT_EQ(emitted.bySymbol.size(), row.values.size());

            // For each parameter with a column, a string-list value is compared as its entry's
            // index and any other value as the parsed number. Both are cast to float and must
            // match exactly, so "0.66" passes only if the preset stores the float nearest to 0.66.
            for (uint32_t position = 0; position < kernel->parameterCount(); ++position) {
                const PluginParameter& parameter = *kernel->parameterAt(position);
                const auto text = row.values.find(parameter.name());
                if (text == row.values.end()) continue;
                const double expected = parameter.valueKind() == ValueKind::StringList
                                            ? parameter.entryIndex(text->second)
                                            : std::stod(text->second);
                // This relies on a parameter's position being its port index in the plug-in.
                const LilvPort* port = lilv_plugin_get_port_by_index(plugin, position);
                ASSERT_NE(port, nullptr);
                const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
                ASSERT_EQ(emitted.bySymbol.count(symbol), 1u) << symbol;
                EXPECT_EQ(emitted.bySymbol[symbol], static_cast<float>(expected)) << symbol;
            }
        }
    }
    lilv_node_free(label);
    lilv_node_free(presetClass);
}

}  // namespace
