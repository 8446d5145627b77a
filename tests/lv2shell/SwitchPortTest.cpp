// LV2's rule for switch ports, through the built library: a toggled port is on
// for any value above 0, and so is lv2:enabled (processing); 0 is off.

#include "LoadedPlugin.h"
#include "Lv2Library.h"

#include "PluginBase.h"
#include "PluginRegistration.h"

#include <vector>

namespace TarrowTest {
namespace {

constexpr double kRate = 48000.0;
constexpr uint32_t kBlock = 512;
constexpr int kBlocks = 40;  // past the first comb echoes
constexpr uint32_t kOffOnPort = 4;
constexpr uint32_t kEnabled = 0xFFFFFFFF;  // the enabled port, whatever its index

// The stereo plug-in's right output (the one wide mode changes) for a noise
// input, every control at its default and the effect on, with `port` set to
// `value` instead.
std::vector<float> render(uint32_t port, float value)
{
    const auto kernel = pluginRegistration().createKernel();
    Lv2Library library(std::string(TARROW_LV2_BUNDLE_PATH) + "/Tarrow.so");
    EXPECT_TRUE(library.loaded()) << library.error();
    const LV2_Descriptor* descriptor =
        library.descriptor(std::string(TARROW_LV2_URI_BASE) + "/stereo");
    EXPECT_NE(descriptor, nullptr);
    if (descriptor == nullptr) return {};
    const uint32_t controls = kernel->parameterCount();
    const uint32_t appended = appendedControlCount(*kernel);
    Lv2Instance lv2(*descriptor, kRate, controls - appended, 2, 2, kBlock, appended);
    for (uint32_t index = 0; index < controls; ++index)
        lv2.control(index) = static_cast<float>(kernel->parameterAt(index)->defaultActual());
    lv2.control(kOffOnPort) = 1.0f;
    (port == kEnabled ? lv2.enabled() : lv2.control(port)) = value;
    lv2.activate();
    std::vector<float> out;
    uint32_t state = 99;
    for (int block = 0; block < kBlocks; ++block) {
        for (uint32_t frame = 0; frame < kBlock; ++frame) {
            state = state * 1664525u + 1013904223u;
            const float sample = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
            lv2.input(0)[frame] = sample;
            lv2.input(1)[frame] = -sample;
        }
        lv2.run(kBlock);
        out.insert(out.end(), lv2.output(1), lv2.output(1) + kBlock);
    }
    return out;
}

TEST(SwitchPortTest, AnyValueAboveZeroTurnsAToggleOnAndZeroTurnsItOff)
{
    const auto kernel = pluginRegistration().createKernel();
    std::vector<uint32_t> toggles = {kEnabled};
    for (uint32_t index = 0; index < kernel->parameterCount(); ++index) {
        // The player's options change nothing in this steady render; they take
        // their values through the same mapping.
        const PluginParameter& parameter = *kernel->parameterAt(index);
        if (parameter.isSwitch() && !parameter.appended()) toggles.push_back(index);
    }
    ASSERT_EQ(toggles.size(), 3u);  // enabled, OffOn, WideModeOFFON
    ASSERT_TRUE(kernel->parameterAt(kOffOnPort)->isSwitch());

    for (uint32_t port : toggles) {
        SCOPED_TRACE(port == kEnabled ? std::string("enabled") : kernel->parameterAt(port)->name());
        const std::vector<float> on = render(port, 1.0f);
        for (float value : {1e-30f, 0.25f, 0.5f, 0.9999f}) {
            EXPECT_EQ(render(port, value), on) << "value " << value;
        }
        EXPECT_NE(render(port, 0.0f), on);
    }
}

}  // namespace
}  // namespace TarrowTest
