// Repeated create/initialize/terminate/release cycles and module loads. Run
// under LeakSanitizer (the ASan build), any leak in them fails the suite.

#include "LoadedPlugin.h"

namespace TarrowTest {
namespace {

// Each test gets a freshly loaded module from BundleTest.
class LifecycleTest : public BundleTest {};

TEST_F(LifecycleTest, TwoHundredCyclesEachReleaseEverything)
{
    TarrowHost::RecordingComponentHandler handler;
    TarrowHost::HostContext context;
    for (int cycle = 0; cycle < 200; ++cycle) {
        std::string error;
        auto plugin = TarrowHost::PluginInstance::create(*module->factory(), 0, error);
        ASSERT_NE(plugin, nullptr) << error;
        ASSERT_EQ(plugin->initialize(&context), kResultOk);
        plugin->controller()->setComponentHandler(&handler);
        // Cycles 0, 50, 100 and 150 run the full session; the rest only create, initialise and
        // terminate.
        if (cycle % 50 == 0) {
            // Now and then a full session: set up, process, save, load.
            ProcessSetup setup{kRealtime, kSample32, 128, 48000.0};
            ASSERT_EQ(plugin->processor()->setupProcessing(setup), kResultOk);
            ASSERT_EQ(plugin->component()->setActive(true), kResultOk);
            // One block of 128 frames, matching the maximum block size of the setup above.
            TarrowHost::ProcessBlock block(std::vector<int32>{2, 2}, std::vector<int32>{2}, 128);
            block.inputChanges().addChange(Ids::offOn, 1.0);
            ASSERT_EQ(plugin->processor()->process(block.data()), kResultOk);
            auto stream = TarrowHost::emptyStream();
            ASSERT_EQ(plugin->component()->getState(stream), kResultOk);
            // Rewound so setState reads the bytes getState just wrote from their start.
            stream->seek(0, IBStream::kIBSeekSet, nullptr);
            ASSERT_EQ(plugin->component()->setState(stream), kResultOk);
            plugin->controller()->setParamNormalized(Ids::program, 0.0);
            plugin->component()->setActive(false);
        }
        // Detached before terminate so the instance releases its reference on the handler inside
        // the cycle.
        plugin->controller()->setComponentHandler(nullptr);
        EXPECT_EQ(plugin->terminate(), kResultOk);
    }
    // Every reference the instances took on the host's objects came back.
    EXPECT_EQ(handler.referenceCount(), 1u);
    // The context's count likewise returns to the one reference the test itself holds.
    EXPECT_EQ(context.referenceCount(), 1u);
}

TEST_F(LifecycleTest, TerminateWithoutInitializeAndInitializeTwiceAreHarmless)
{
    std::string error;
    auto plugin = TarrowHost::PluginInstance::create(*module->factory(), 0, error);
    ASSERT_NE(plugin, nullptr);
    // terminate before any initialize still answers kResultOk.
    EXPECT_EQ(plugin->component()->terminate(), kResultOk);
    ASSERT_EQ(plugin->initialize(nullptr), kResultOk);
    // A second initialize on an already initialised component is refused with kResultFalse.
    EXPECT_EQ(plugin->component()->initialize(nullptr), kResultFalse);
    EXPECT_EQ(plugin->controller()->getParameterCount(), 13);
}

TEST(ModuleLifecycle, LoadsAndUnloadsRepeatedly)
{
    for (int load = 0; load < 5; ++load) {
        std::string error;
        auto module = TarrowHost::PluginModule::load(bundlePath(), error);
        ASSERT_NE(module, nullptr) << error;
        auto plugin = TarrowHost::PluginInstance::create(*module->factory(), 0, error);
        ASSERT_NE(plugin, nullptr) << error;
        ASSERT_EQ(plugin->initialize(nullptr), kResultOk);
        // The instance is released while the module is still loaded; the module unloads when it
        // leaves scope at the end of the iteration.
        plugin.reset();
    }
}

}  // namespace
}  // namespace TarrowTest
