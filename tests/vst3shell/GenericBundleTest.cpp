// What every bundle built with the shell must do, whichever kernel it holds:
// the same checks over the product and the example tremolo, from one table.

#include "LoadedPlugin.h"

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/gui/iplugview.h"

#include <cmath>
#include <string>
#include <vector>

namespace TarrowTest {
namespace {

struct BundleCase {
    const char* label;
    const char* path;
    const char* name;
    const char* classId;  // registry form
    const char* subCategories;
    int32 parameterCount;  // the kernel's, without Bypass and program change
    int32 inputBuses;      // the main input, plus the side-chain when declared
    bool hasEditor;
};

const BundleCase kBundles[] = {
    {"Tarrow", TARROW_BUNDLE_PATH, "Tarrowind", "{fa5a8bc5-d972-4096-a815-c8273ad1b948}",
     "FX|Guitar", 9, 2, true},
    {"Tremolo", TARROW_TREMOLO_BUNDLE_PATH, "Tarrow Tremolo",
     "{5a19bc3d-a192-4d33-a45d-bdeb7bcbdb76}", "Fx|Modulation", 3, 1, false},
};

class GenericBundleTest : public ::testing::TestWithParam<BundleCase> {
protected:
    void SetUp() override
    {
        std::string error;
        module = TarrowHost::PluginModule::load(GetParam().path, error);
        ASSERT_NE(module, nullptr) << error;
    }

    std::unique_ptr<TarrowHost::PluginInstance> activeInstance()
    {
        std::string error;
        auto plugin = TarrowHost::PluginInstance::create(*module->factory(), 0, error);
        EXPECT_NE(plugin, nullptr) << error;
        if (!plugin) return plugin;
        EXPECT_EQ(plugin->initialize(&hostContext), kResultOk);
        SpeakerArrangement in = SpeakerArr::kStereo, out = SpeakerArr::kStereo;
        EXPECT_EQ(plugin->processor()->setBusArrangements(&in, 1, &out, 1), kResultTrue);
        ProcessSetup setup{kRealtime, kSample32, 256, 48000.0};
        EXPECT_EQ(plugin->processor()->setupProcessing(setup), kResultOk);
        EXPECT_EQ(plugin->component()->setActive(true), kResultOk);
        plugin->processor()->setProcessing(true);
        return plugin;
    }

    static void deactivate(TarrowHost::PluginInstance& plugin)
    {
        plugin.processor()->setProcessing(false);
        plugin.component()->setActive(false);
    }

    std::unique_ptr<TarrowHost::PluginModule> module;
    TarrowHost::HostContext hostContext;
};

TEST_P(GenericBundleTest, FactoryDescribesTheKernelsRegistration)
{
    IPluginFactory* factory = module->factory();
    PFactoryInfo factoryInfo;
    ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), kResultOk);
    EXPECT_STREQ(factoryInfo.vendor, "Brightmoss Labs");
    ASSERT_EQ(factory->countClasses(), 1);

    FUnknownPtr<IPluginFactory2> factory2(factory);
    ASSERT_TRUE(factory2);
    PClassInfo2 info;
    ASSERT_EQ(factory2->getClassInfo2(0, &info), kResultOk);
    EXPECT_STREQ(info.name, GetParam().name);
    EXPECT_STREQ(info.category, kVstAudioEffectClass);
    EXPECT_STREQ(info.subCategories, GetParam().subCategories);
    EXPECT_STREQ(info.sdkVersion, "VST 3.7.0");
    FUID expected;
    ASSERT_TRUE(expected.fromRegistryString(GetParam().classId));
    EXPECT_TRUE(FUnknownPrivate::iidEqual(info.cid, expected.toTUID()));
}

TEST_P(GenericBundleTest, BusesParametersAndEditorFollowTheKernel)
{
    auto plugin = activeInstance();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->component()->getBusCount(kAudio, kInput), GetParam().inputBuses);
    EXPECT_EQ(plugin->component()->getBusCount(kAudio, kOutput), 1);
    // Kernel parameters, then Bypass and the program change (every kernel
    // here has a factory preset) or Bypass alone.
    const int32 count = plugin->controller()->getParameterCount();
    EXPECT_GE(count, GetParam().parameterCount + 1);
    EXPECT_LE(count, GetParam().parameterCount + 2);
    IPlugView* view = plugin->controller()->createView(ViewType::kEditor);
    EXPECT_EQ(view != nullptr, GetParam().hasEditor);
    if (view) view->release();
    deactivate(*plugin);
}

TEST_P(GenericBundleTest, ProcessesNoiseIntoFiniteSound)
{
    auto plugin = activeInstance();
    ASSERT_NE(plugin, nullptr);
    std::vector<int32> inputs(static_cast<size_t>(GetParam().inputBuses), 2);
    TarrowHost::ProcessBlock block(inputs, std::vector<int32>{2}, 256);
    uint32_t state = 7;
    double energy = 0;
    for (int round = 0; round < 50; ++round) {
        block.prepare(256);
        for (size_t channel = 0; channel < 2; ++channel) {
            for (int32 i = 0; i < 256; ++i) {
                state = state * 1664525u + 1013904223u;
                block.input(0, channel)[i] = static_cast<float>(state >> 9) / 8388608.0f - 0.5f;
            }
        }
        ASSERT_EQ(plugin->processor()->process(block.data()), kResultOk);
        for (size_t channel = 0; channel < 2; ++channel) {
            for (int32 i = 0; i < 256; ++i) {
                const float sample = block.output(0, channel)[i];
                ASSERT_TRUE(std::isfinite(sample));
                energy += static_cast<double>(sample) * static_cast<double>(sample);
            }
        }
    }
    EXPECT_GT(energy, 0.0);
    deactivate(*plugin);
}

TEST_P(GenericBundleTest, StateRoundTripsIntoAFreshInstance)
{
    auto first = activeInstance();
    ASSERT_NE(first, nullptr);
    // Move every kernel parameter off its default through the controller.
    ParameterInfo info;
    for (int32 i = 0; i < GetParam().parameterCount; ++i) {
        ASSERT_EQ(first->controller()->getParameterInfo(i, info), kResultOk);
        first->controller()->setParamNormalized(info.id, 0.75);
        TarrowHost::ProcessBlock block(std::vector<int32>(size_t(GetParam().inputBuses), 2),
                                       std::vector<int32>{2}, 16);
        block.prepare(16);
        block.inputChanges().addChange(info.id, 0.75);
        ASSERT_EQ(first->processor()->process(block.data()), kResultOk);
    }
    auto saved = TarrowHost::emptyStream();
    ASSERT_EQ(first->component()->getState(saved), kResultOk);
    const TarrowHost::ByteVector bytes = TarrowHost::bytesOf(*saved);

    auto second = activeInstance();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->component()->setState(TarrowHost::streamWithBytes(bytes)), kResultOk);
    auto again = TarrowHost::emptyStream();
    ASSERT_EQ(second->component()->getState(again), kResultOk);
    EXPECT_EQ(TarrowHost::bytesOf(*again), bytes);
    deactivate(*first);
    deactivate(*second);
}

TEST_P(GenericBundleTest, BadCallsAreRefusedNotCrashed)
{
    auto plugin = activeInstance();
    ASSERT_NE(plugin, nullptr);
    EXPECT_NE(plugin->component()->setState(nullptr), kResultOk);
    EXPECT_NE(plugin->component()->getState(nullptr), kResultOk);
    EXPECT_NE(plugin->processor()->setBusArrangements(nullptr, 1, nullptr, 1), kResultTrue);
    // No buffers at all is a parameter flush, which hosts may send: taken,
    // and nothing is touched.
    ProcessData empty{};
    empty.numSamples = 64;
    EXPECT_EQ(plugin->processor()->process(empty), kResultOk);
    EXPECT_EQ(plugin->controller()->createView("no such view"), nullptr);
    // A state that ends at once: nothing to read, refused.
    EXPECT_NE(plugin->component()->setState(TarrowHost::streamWithBytes({})), kResultOk);
    deactivate(*plugin);
}

INSTANTIATE_TEST_SUITE_P(EveryBundle, GenericBundleTest, ::testing::ValuesIn(kBundles),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

}  // namespace
}  // namespace TarrowTest
