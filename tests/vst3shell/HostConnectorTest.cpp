// Kernel-to-host requests and the controller's notifications, on a VST3Plugin
// object built into the test (the bundle does not expose its kernel).

#include "ControlIds.h"
#include "VST3Plugin.h"

#include "RecordingComponentHandler.h"

#include "pluginterfaces/base/ustring.h"

#include <gtest/gtest.h>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::PluginShell;

// Each test gets its own initialised VST3Plugin with a recording handler attached, so whatever the
// object tells the host lands in handler, and the kernel is reached through plugin->kernel().
class ShellObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // owned adopts the reference that new created, so clearing plugin in TearDown drops the
        // last one and destroys the object.
        plugin = owned(new VST3Plugin());
        ASSERT_EQ(plugin->initialize(nullptr), kResultOk);
        // Attached after initialize, before any test body runs, so every edit or program-list
        // notice the object sends is recorded.
        plugin->setComponentHandler(&handler);
    }
    void TearDown() override
    {
        // Detached first so nothing reaches the handler during terminate; setting plugin to null
        // then releases the object.
        plugin->setComponentHandler(nullptr);
        plugin->terminate();
        plugin = nullptr;
    }

    // Builds a request as the kernel would and posts it through the kernel's own host connector,
    // so these tests drive the kernel-to-host path, not the controller's setters.
    void post(uint32_t code, std::vector<HostRequestValue> values)
    {
        HostRequest request;
        request.code = code;
        request.values = std::move(values);
        plugin->kernel()->getHostConnector()->postHostRequest(request);
    }

    IPtr<VST3Plugin> plugin;
    TarrowHost::RecordingComponentHandler handler;
};

TEST_F(ShellObjectTest, HostRequestsSetObjectAndKernelWithoutTellingTheHost)
{
    ASSERT_NE(plugin->kernel()->getHostConnector(), nullptr);
    // Each pair is a parameter id and a value; id 4 is one the object does not know, and revTime
    // appears twice.
    post(HostRequest::kSetParameterValues, {{controlID::m_dWetLevel, 0.25},
                                            {4, 0.5},
                                            {controlID::m_dRevTime, 1.0},
                                            {controlID::m_dRevTime, 2.0}});
    EXPECT_DOUBLE_EQ(plugin->getParamNormalized(controlID::m_dWetLevel), 0.25);
    EXPECT_FLOAT_EQ(plugin->kernel()->readParameterFloat(controlID::m_dWetLevel), 0.25f);
    // A repeated id leaves the later value; the unknown id in between changed nothing.
    EXPECT_DOUBLE_EQ(plugin->getParamNormalized(controlID::m_dRevTime), 1.0);
    EXPECT_FLOAT_EQ(plugin->kernel()->readParameterFloat(controlID::m_dRevTime), 2.0f);
    // A request from the kernel updates the object and the kernel but sends the host no edit, so
    // the handler records nothing.
    EXPECT_TRUE(handler.edits().empty());
}

TEST_F(ShellObjectTest, RequestsWithOtherCodesChangeNothing)
{
    post(1, {{controlID::m_dWetLevel, 0.9}});
    // 0.13 is where wetLevel starts after initialize, so finding it unchanged in both the object
    // and the kernel shows the request with code 1 was dropped.
    EXPECT_NEAR(plugin->getParamNormalized(controlID::m_dWetLevel), 0.13, 1e-6);
    EXPECT_FLOAT_EQ(plugin->kernel()->readParameterFloat(controlID::m_dWetLevel), 0.13f);
}

TEST_F(ShellObjectTest, AChangedProgramListMakesTheHostReReadIt)
{
    String128 name{};
    UString(name, 128).fromAscii("Cathedral");
    // Renaming program 0 of the factory list succeeds, while the unknown list 12345 is refused
    // with kResultFalse.
    EXPECT_EQ(plugin->setProgramName(FACTORY_PRESET_LIST_ID, 0, name), kResultTrue);
    EXPECT_EQ(plugin->setProgramName(12345, 0, name), kResultFalse);

    // A list built here carrying the factory list's id is enough: the notice the host gets carries
    // that id.
    auto list = owned(new ProgramList(STR16("Factory Presets"),
                                      static_cast<ProgramListID>(FACTORY_PRESET_LIST_ID), 0));
    plugin->update(list, IDependent::kChanged);
    ASSERT_EQ(handler.programListChanges().size(), 1u);
    EXPECT_EQ(handler.programListChanges()[0].listId,
              static_cast<ProgramListID>(FACTORY_PRESET_LIST_ID));
    // kAllProgramInvalid asks the host to re-read the whole list rather than a single program.
    EXPECT_EQ(handler.programListChanges()[0].programIndex, kAllProgramInvalid);
    // Other changed objects are not program lists: the host hears nothing.
    plugin->update(plugin->getParameterObject(controlID::m_dGain), IDependent::kChanged);
    EXPECT_EQ(handler.programListChanges().size(), 1u);
}

TEST_F(ShellObjectTest, TerminateReleasesTheKernelAndAnswersEmpty)
{
    // Terminated ahead of the fixture so every call below runs with no kernel.
    plugin->terminate();
    EXPECT_EQ(plugin->kernel(), nullptr);
    // Each count falls to zero once the kernel is released, rather than failing.
    EXPECT_EQ(plugin->getParameterCount(), 0);
    EXPECT_EQ(plugin->getUnitCount(), 0);
    EXPECT_EQ(plugin->getProgramListCount(), 0);
    EXPECT_EQ(plugin->getTailSamples(), 0u);
    ProcessData data{};
    // With no kernel, process and setParamNormalized both answer kResultFalse.
    EXPECT_EQ(plugin->process(data), kResultFalse);
    EXPECT_EQ(plugin->setParamNormalized(FACTORY_PRESET_LIST_ID, 0.0), kResultFalse);
    ASSERT_EQ(plugin->initialize(nullptr), kResultOk);  // the fixture terminates again
}

}  // namespace
