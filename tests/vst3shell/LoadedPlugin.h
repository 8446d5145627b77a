#pragma once

// Test fixtures that drive the real built bundle as a DAW does.

#include "EventList.h"
#include "MemoryStreams.h"
#include "ParameterChangeList.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "ProcessBlock.h"
#include "RecordingComponentHandler.h"

#include "HostContext.h"

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace TarrowTest {

using namespace Steinberg;
using namespace Steinberg::Vst;

inline const char* bundlePath() { return TARROW_BUNDLE_PATH; }

// Parameter ids as the host sees them.
namespace Ids {
inline constexpr ParamID volume = 0;
inline constexpr ParamID revTime = 1;
inline constexpr ParamID wetLevel = 2;
inline constexpr ParamID gain = 3;
inline constexpr ParamID wideMode = 6;
inline constexpr ParamID inputChannel = 8;
inline constexpr ParamID view = 29;
inline constexpr ParamID offOn = 39;
inline constexpr ParamID trails = 40;
inline constexpr ParamID smooth = 41;
inline constexpr ParamID scaleGui = 131077;
inline constexpr ParamID bypass = 131072;
inline constexpr ParamID program = 0x70727374;
}  // namespace Ids

inline std::string narrowText(const TChar* text)
{
    char buffer[256] = {};
    UString(const_cast<TChar*>(text), 128).toAscii(buffer, sizeof(buffer));
    return buffer;
}

// An instance created, initialised and negotiated to stereo in and out; set
// up at `sampleRate` and made active only when `activate` is set, so a test
// can load a state first as a host reopening a project does.
inline std::unique_ptr<TarrowHost::PluginInstance> createStereoInstance(
    TarrowHost::PluginModule& module, FUnknown* hostContext)
{
    std::string error;
    auto instance = TarrowHost::PluginInstance::create(*module.factory(), 0, error);
    EXPECT_NE(instance, nullptr) << error;
    if (!instance) {
        return nullptr;
    }
    EXPECT_EQ(instance->initialize(hostContext), kResultOk);
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    SpeakerArrangement stereoOut = SpeakerArr::kStereo;
    EXPECT_EQ(instance->processor()->setBusArrangements(&stereo, 1, &stereoOut, 1), kResultTrue);
    return instance;
}

inline void startProcessing(TarrowHost::PluginInstance& instance, double sampleRate,
                            int32 maxBlockSize)
{
    ProcessSetup setup{kRealtime, kSample32, maxBlockSize, sampleRate};
    EXPECT_EQ(instance.processor()->setupProcessing(setup), kResultOk);
    EXPECT_EQ(instance.component()->setActive(true), kResultOk);
    instance.processor()->setProcessing(true);
}

inline void stopProcessing(TarrowHost::PluginInstance& instance)
{
    instance.processor()->setProcessing(false);
    instance.component()->setActive(false);
}

// Loads the bundle once per test (so every test starts from a fresh module).
class BundleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        module = TarrowHost::PluginModule::load(bundlePath(), error);
        ASSERT_NE(module, nullptr) << error;
    }
    void TearDown() override { module.reset(); }

    std::unique_ptr<TarrowHost::PluginModule> module;
};

// A created and initialised instance, stereo in and out, set up at 44.1 kHz
// and active, with a recording component handler.
class PluginTest : public BundleTest {
protected:
    static constexpr int32 kBlockSize = 512;

    void SetUp() override
    {
        BundleTest::SetUp();
        std::string error;
        plugin = TarrowHost::PluginInstance::create(*module->factory(), 0, error);
        ASSERT_NE(plugin, nullptr) << error;
        ASSERT_EQ(plugin->initialize(&hostContext), kResultOk);
        plugin->controller()->setComponentHandler(&handler);
        SpeakerArrangement stereo = SpeakerArr::kStereo;
        SpeakerArrangement stereoOut = SpeakerArr::kStereo;
        ASSERT_EQ(plugin->processor()->setBusArrangements(&stereo, 1, &stereoOut, 1), kResultTrue);
        ProcessSetup setup{kRealtime, kSample32, kBlockSize, 44100.0};
        ASSERT_EQ(plugin->processor()->setupProcessing(setup), kResultOk);
        ASSERT_EQ(plugin->component()->setActive(true), kResultOk);
        plugin->processor()->setProcessing(true);
    }

    void TearDown() override
    {
        if (plugin) {
            plugin->processor()->setProcessing(false);
            plugin->component()->setActive(false);
            plugin->controller()->setComponentHandler(nullptr);
            plugin.reset();
        }
        BundleTest::TearDown();
    }

    tresult processBlock(TarrowHost::ProcessBlock& block)
    {
        return plugin->processor()->process(block.data());
    }

    TarrowHost::ByteVector saveState()
    {
        auto stream = TarrowHost::emptyStream();
        EXPECT_EQ(plugin->component()->getState(stream), kResultOk);
        return TarrowHost::bytesOf(*stream);
    }

    tresult loadState(const TarrowHost::ByteVector& bytes)
    {
        auto stream = TarrowHost::streamWithBytes(bytes);
        return plugin->component()->setState(stream);
    }

    // The kernel's value of the parameter at `position` as the state reports it.
    double kernelValueAt(size_t position)
    {
        const TarrowHost::ByteVector state = saveState();
        double value = 0.0;
        std::memcpy(&value, state.data() + 8 + 8 * position, sizeof(value));
        return value;
    }

    std::unique_ptr<TarrowHost::PluginInstance> plugin;
    TarrowHost::HostContext hostContext;
    TarrowHost::RecordingComponentHandler handler;
};

// Positions of the parameters in the kernel's (and the state's) order.
namespace Position {
inline constexpr size_t volume = 0;
inline constexpr size_t revTime = 1;
inline constexpr size_t wetLevel = 2;
inline constexpr size_t inputChannel = 3;
inline constexpr size_t offOn = 4;
inline constexpr size_t view = 5;
inline constexpr size_t gain = 6;
inline constexpr size_t wideMode = 7;
inline constexpr size_t scaleGui = 8;
}  // namespace Position

}  // namespace TarrowTest
