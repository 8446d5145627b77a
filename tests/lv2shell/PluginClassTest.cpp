// The built LV2 bundles as a host's plug-in browser files them: lilv, with the
// LV2 vocabularies installed on the system beside the bundles (as Ardour and
// every lilv host load them), gives each plug-in the class its registration
// names, under that class's own label, the vendor as its author (stated on
// its project), and the release version the product's version maps to,
// which hosts do not hide as a development release.

#include "Lv2Turtle.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/core/lv2.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct BundleCase {
    const char* folder;
    const char* classUri;
    // What hosts show begins with this: the LV2 core vocabulary's label for
    // the class ("Reverb Plugin" in LV2 1.18), where a plug-in typed as a
    // doap:Project too showed that class's first label.
    const char* classLabelStart;
    unsigned plugins;
};

const BundleCase kBundles[] = {
    {TARROW_LV2_BUNDLE_PATH, LV2_CORE__ReverbPlugin, "Reverb", 3},
#if defined(TARROW_TREMOLO_LV2_BUNDLE_PATH)
    {TARROW_TREMOLO_LV2_BUNDLE_PATH, LV2_CORE__ModulatorPlugin, "Modulator", 2},
#endif
};

class Lv2PluginClassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("tarrow-lv2-classes-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const BundleCase& bundle : kBundles) {
            const fs::path path = bundle.folder;
            fs::create_directory_symlink(path, folder / path.filename());
        }
        world = lilv_world_new();
        LilvNode* path = lilv_new_string(world, (folder.string() + ":/usr/lib/lv2").c_str());
        lilv_world_set_option(world, LILV_OPTION_LV2_PATH, path);
        lilv_node_free(path);
        lilv_world_load_all(world);
    }
    void TearDown() override
    {
        lilv_world_free(world);
        fs::remove_all(folder);
    }

    // The plug-in's integer value of a property; -1 when it has none.
    int integerOf(const LilvPlugin* plugin, const char* predicateUri)
    {
        LilvNode* predicate = lilv_new_uri(world, predicateUri);
        LilvNode* value = lilv_world_get(world, lilv_plugin_get_uri(plugin), predicate, nullptr);
        lilv_node_free(predicate);
        EXPECT_TRUE(value != nullptr && lilv_node_is_int(value)) << predicateUri;
        const int number =
            value != nullptr && lilv_node_is_int(value) ? lilv_node_as_int(value) : -1;
        lilv_node_free(value);
        return number;
    }

    fs::path folder;
    LilvWorld* world = nullptr;
};

TEST_F(Lv2PluginClassTest, EveryPluginHasItsClassAuthorAndAReleaseVersion)
{
    Lv2Shell::Lv2Version release;
    ASSERT_TRUE(Lv2Shell::lv2VersionFor(TARROW_VERSION, release));
    ASSERT_NE(release.minor, 0u);
    ASSERT_EQ(release.minor % 2, 0u);
    for (const BundleCase& bundle : kBundles) {
        SCOPED_TRACE(bundle.folder);
        const std::string bundleUri =
            "file://" + (folder / fs::path(bundle.folder).filename()).string() + "/";
        unsigned found = 0;
        const LilvPlugins* plugins = lilv_world_get_all_plugins(world);
        LILV_FOREACH(plugins, it, plugins)
        {
            const LilvPlugin* plugin = lilv_plugins_get(plugins, it);
            if (bundleUri != lilv_node_as_uri(lilv_plugin_get_bundle_uri(plugin))) continue;
            ++found;
            SCOPED_TRACE(lilv_node_as_uri(lilv_plugin_get_uri(plugin)));
            const LilvPluginClass* pluginClass = lilv_plugin_get_class(plugin);
            ASSERT_NE(pluginClass, nullptr);
            EXPECT_STREQ(lilv_node_as_uri(lilv_plugin_class_get_uri(pluginClass)), bundle.classUri);
            const std::string label = lilv_node_as_string(lilv_plugin_class_get_label(pluginClass));
            EXPECT_TRUE(label.starts_with(bundle.classLabelStart)) << label;
            LilvNode* author = lilv_plugin_get_author_name(plugin);
            EXPECT_STREQ(author != nullptr ? lilv_node_as_string(author) : "", TARROW_VENDOR_NAME);
            lilv_node_free(author);
            EXPECT_EQ(integerOf(plugin, LV2_CORE__minorVersion), static_cast<int>(release.minor));
            EXPECT_EQ(integerOf(plugin, LV2_CORE__microVersion), static_cast<int>(release.micro));
        }
        EXPECT_EQ(found, bundle.plugins);
    }
}

}  // namespace
