// Every LV2 bundle built with the shell, loaded as a host loads it: the
// library's descriptors match its Turtle files, and run behaves whatever the
// host does with buffers, sample rates and restarts.

#include "Lv2BundleCases.h"
#include "Lv2BundleInfo.h"
#include "Lv2Library.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>

namespace TarrowTest {
namespace {

constexpr uint32_t kFrames = 300;

class Lv2RunTest : public ::testing::TestWithParam<BundleCase> {
protected:
    void SetUp() override
    {
        library = std::make_unique<Lv2Library>(std::string(GetParam().directory) + "/" +
                                               GetParam().name + ".so");
        ASSERT_TRUE(library->loaded()) << library->error();
        plugins = readBundle(GetParam().directory);
        ASSERT_FALSE(plugins.empty());
    }

    std::unique_ptr<Lv2Instance> instantiate(const Lv2PluginInfo& plugin, double rate = 48000.0)
    {
        const LV2_Descriptor* descriptor = library->descriptor(plugin.uri);
        EXPECT_NE(descriptor, nullptr) << plugin.uri;
        if (descriptor == nullptr) return nullptr;
        auto instance = std::make_unique<Lv2Instance>(*descriptor, rate, plugin.controlPorts,
                                                      plugin.inputs, plugin.outputs, kFrames);
        // Every control at its top: switches on, the longest and loudest sound.
        for (uint32_t port = 0; port < plugin.controlPorts; ++port) {
            instance->control(port) = plugin.maxima[port];
        }
        return instance;
    }

    // An impulse and a ramp on every input channel.
    static void feed(Lv2Instance& instance, const Lv2PluginInfo& plugin)
    {
        for (uint32_t channel = 0; channel < plugin.inputs; ++channel) {
            for (uint32_t frame = 0; frame < kFrames; ++frame) {
                instance.input(channel)[frame] =
                    frame == 3 ? 0.9f : static_cast<float>(frame % 50) * 0.004f;
            }
        }
    }

    std::unique_ptr<Lv2Library> library;
    std::vector<Lv2PluginInfo> plugins;
};

TEST_P(Lv2RunTest, LibraryOffersExactlyThePluginsItsTurtleDescribes)
{
    std::vector<std::string> turtle;
    for (const Lv2PluginInfo& plugin : plugins) turtle.push_back(plugin.uri);
    std::vector<std::string> library_uris = library->uris();
    std::sort(turtle.begin(), turtle.end());
    std::sort(library_uris.begin(), library_uris.end());
    EXPECT_EQ(library_uris, turtle);
}

TEST_P(Lv2RunTest, RefusesSampleRatesThatAreNotPositiveAndFinite)
{
    const LV2_Descriptor* descriptor = library->descriptor(plugins.front().uri);
    ASSERT_NE(descriptor, nullptr);
    for (double rate : {0.0, -44100.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        LV2_Handle handle = descriptor->instantiate(descriptor, rate, "", nullptr);
        EXPECT_EQ(handle, nullptr) << rate;
        if (handle != nullptr) descriptor->cleanup(handle);
    }
}

// Hosts may hand the same buffer as input and output (LV2 allows it unless
// a plug-in says otherwise); the result must be what separate buffers give.
TEST_P(Lv2RunTest, InPlaceBuffersGiveWhatSeparateBuffersGive)
{
    for (const Lv2PluginInfo& plugin : plugins) {
        if (plugin.inputs != plugin.outputs) continue;
        SCOPED_TRACE(plugin.uri);
        auto separate = instantiate(plugin);
        auto inPlace = instantiate(plugin);
        ASSERT_TRUE(separate && separate->valid() && inPlace && inPlace->valid());
        const LV2_Descriptor* descriptor = library->descriptor(plugin.uri);
        for (uint32_t channel = 0; channel < plugin.outputs; ++channel) {
            // Each output port reads and writes the input's buffer.
            inPlace->connectRaw(*descriptor, plugin.controlPorts + 1 + plugin.inputs + channel,
                                inPlace->input(channel));
        }
        for (Lv2Instance* instance : {separate.get(), inPlace.get()}) {
            instance->activate();
            feed(*instance, plugin);
            instance->run(kFrames);
        }
        for (uint32_t channel = 0; channel < plugin.outputs; ++channel) {
            EXPECT_EQ(std::memcmp(separate->output(channel), inPlace->input(channel),
                                  kFrames * sizeof(float)),
                      0);
        }
    }
}

// A restart (deactivate, activate) leaves nothing of the old sound behind:
// the next block is what a fresh instance gives.
TEST_P(Lv2RunTest, RestartSoundsLikeAFreshInstance)
{
    for (const Lv2PluginInfo& plugin : plugins) {
        SCOPED_TRACE(plugin.uri);
        auto used = instantiate(plugin);
        auto fresh = instantiate(plugin);
        ASSERT_TRUE(used && used->valid() && fresh && fresh->valid());
        used->activate();
        for (int block = 0; block < 5; ++block) {
            feed(*used, plugin);
            used->run(kFrames);
        }
        used->deactivate();
        used->activate();
        fresh->activate();
        for (Lv2Instance* instance : {used.get(), fresh.get()}) {
            feed(*instance, plugin);
            instance->run(kFrames);
        }
        for (uint32_t channel = 0; channel < plugin.outputs; ++channel) {
            EXPECT_EQ(
                std::memcmp(used->output(channel), fresh->output(channel), kFrames * sizeof(float)),
                0);
        }
    }
}

// Hosts may run before connecting every audio port, or run empty blocks: run
// then writes nothing it was not given and never faults.
TEST_P(Lv2RunTest, UnconnectedAudioAndEmptyBlocksAreHarmless)
{
    for (const Lv2PluginInfo& plugin : plugins) {
        SCOPED_TRACE(plugin.uri);
        auto instance = instantiate(plugin);
        ASSERT_TRUE(instance && instance->valid());
        const LV2_Descriptor* descriptor = library->descriptor(plugin.uri);
        instance->connectRaw(*descriptor, plugin.controlPorts + 1, nullptr);
        instance->activate();
        std::fill_n(instance->output(0), kFrames, 7.0f);
        instance->run(kFrames);
        EXPECT_EQ(instance->output(0)[0], 7.0f);
        instance->connectRaw(*descriptor, plugin.controlPorts + 1, instance->input(0));
        instance->run(0);
        EXPECT_EQ(instance->output(0)[0], 7.0f);
        feed(*instance, plugin);
        instance->run(kFrames);
        EXPECT_TRUE(std::all_of(instance->output(0), instance->output(0) + kFrames,
                                [](float sample) { return std::isfinite(sample); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Bundles, Lv2RunTest, ::testing::ValuesIn(listedLv2Bundles()),
                         [](const ::testing::TestParamInfo<BundleCase>& bundle) {
                             return std::string(bundle.param.name);
                         });

}  // namespace
}  // namespace TarrowTest
