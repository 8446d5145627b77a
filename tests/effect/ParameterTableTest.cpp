/*
 * Checks PluginCore's parameter table, factory preset, registration identity and kernel
 * description against fixed expected values. Each test builds its own PluginCore, so no state
 * passes between them.
 */
#include "PluginCore.h"
#include "PluginRegistration.h"

#include <cmath>

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ParameterTable, RegistrationOrderRangesAndTexts)
{
    // One expected parameter; the array below must follow the core's registration order, since row
    // i is compared with parameterAt(i).
    struct Row {
        int32_t id;
        const char* name;
        ValueKind kind;
        double minimum, maximum, defaultValue;
        TaperKind taper;
        const char* listText;
        const char* display;
    };
    // The order is not control-id order: 29 and 3 come after 39, and 131077 sits before 40 and 41.
    // List parameters give their range as indices, so Scale GUI's default 3 displays "Normal".
    const Row rows[] = {
        {0, "Volume", ValueKind::DoubleValue, 0.005, 1.0, 1.0, TaperKind::VoltOctave, "", "1.00 "},
        {1, "RevTime", ValueKind::DoubleValue, 0.25, 2.0, 0.5, TaperKind::Linear, "", "0.50 Sec"},
        {2, "WetLevel", ValueKind::DoubleValue, 0.0, 1.0, 0.13, TaperKind::Linear, "", "0.13 "},
        {8, "InputChannel", ValueKind::StringList, 0, 3, 0, TaperKind::Linear,
         "Stereo,Left,Right,Swap", "Stereo"},
        {39, "OffOn", ValueKind::StringList, 0, 1, 0, TaperKind::Linear, "SWITCH OFF,SWITCH ON",
         "SWITCH OFF"},
        {29, "VIEW", ValueKind::StringList, 0, 2, 0, TaperKind::Linear, "Main,Options,About",
         "Main"},
        {3, "Gain", ValueKind::DoubleValue, 0.0, 1.0, 0.66, TaperKind::Linear, "", "0.66 "},
        {6, "WideModeOFFON", ValueKind::StringList, 0, 1, 0, TaperKind::Linear,
         "SWITCH OFF,SWITCH ON", "SWITCH OFF"},
        {131077, "Scale GUI", ValueKind::StringList, 0, 5, 3, TaperKind::Linear,
         "Tiny,Small,Medium,Normal,Large,Giant", "Normal"},
        {40, "Trails", ValueKind::StringList, 0, 1, 0, TaperKind::Linear, "SWITCH OFF,SWITCH ON",
         "SWITCH OFF"},
        {41, "Smooth", ValueKind::StringList, 0, 1, 0, TaperKind::Linear, "SWITCH OFF,SWITCH ON",
         "SWITCH OFF"},
    };
    PluginCore core;
    // ASSERT rather than EXPECT, so a short table stops the test before parameterAt(i) is
    // dereferenced past its end.
    ASSERT_EQ(core.parameterCount(), std::size(rows));
    for (uint32_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const PluginParameter& p = *core.parameterAt(i);
        EXPECT_EQ(p.controlId(), row.id);
        EXPECT_EQ(p.name(), row.name);
        EXPECT_EQ(p.valueKind(), row.kind) << row.name;
        EXPECT_DOUBLE_EQ(p.minimum(), row.minimum) << row.name;
        EXPECT_DOUBLE_EQ(p.maximum(), row.maximum) << row.name;
        EXPECT_DOUBLE_EQ(p.defaultActual(), row.defaultValue) << row.name;
        EXPECT_EQ(p.taper(), row.taper) << row.name;
        EXPECT_EQ(p.listText(), row.listText) << row.name;
        EXPECT_EQ(p.displayText(), row.display) << row.name;
        EXPECT_FALSE(p.smoothingOn()) << row.name;
        // Precision and smoothing time are checked for continuous parameters only.
        if (p.isContinuous()) {
            EXPECT_EQ(p.precision(), 2);
            EXPECT_DOUBLE_EQ(p.smoothingTimeMs(), 100.0);
        }
        // Every row must have a bound variable except the one whose id equals SCALE_GUI_SIZE.
        EXPECT_EQ(p.hasBoundVariable(), row.id != SCALE_GUI_SIZE) << row.name;
        // Saved after the bypass and published after the audio ports: added later.
        EXPECT_EQ(p.appended(), row.id == 40 || row.id == 41) << row.name;
    }
    // The constructor has already built the table; a second call returns false and must not add
    // duplicates, so the count stays at eleven.
    EXPECT_FALSE(core.initPluginParameters());  // a second build adds nothing
    EXPECT_EQ(core.parameterCount(), std::size(rows));
}

TEST(ParameterTable, FactoryPresetHoldsTheDefaults)
{
    PluginCore core;
    ASSERT_EQ(core.presetCount(), 1u);
    const PresetInfo& preset = *core.presetAt(0);
    EXPECT_EQ(preset.index, 0u);
    EXPECT_EQ(preset.name, "Factory Preset");
    // Nine pairs: the table's ids and defaults in the same order, without the appended Trails (40)
    // and Smooth (41).
    const std::vector<std::pair<uint32_t, double>> expected = {
        {0, 1.0}, {1, 0.5}, {2, 0.13}, {8, 0}, {39, 0}, {29, 0}, {3, 0.66}, {6, 0}, {131077, 3}};
    ASSERT_EQ(preset.presetParameters.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(preset.presetParameters[i].controlId, expected[i].first);
        EXPECT_EQ(preset.presetParameters[i].value, expected[i].second)
            << i;  // exact, not float-rounded
    }
}

// Hosts store the class id and the LV2 URIs (made from the name and the
// vendor's web address) in their projects: a change here orphans them.
TEST(PluginRegistration, StatesTheIdentityHostsStore)
{
    const PluginRegistration& registration = pluginRegistration();
    EXPECT_STREQ(registration.pluginName, "Tarrowind");
    EXPECT_STREQ(registration.classIdText, "{fa5a8bc5-d972-4096-a815-c8273ad1b948}");
    // rfind with position 0 succeeds only at the start, so these two checks test the scheme prefix
    // without fixing the rest of the address.
    EXPECT_EQ(std::string(registration.vendorWebAddress).rfind("https://", 0), 0u);
    EXPECT_EQ(std::string(registration.vendorContactAddress).rfind("mailto:", 0), 0u);
    EXPECT_EQ(registration.pluginType, PluginTypes::kEffect);
    EXPECT_STREQ(registration.lv2Class, "ReverbPlugin");
}

TEST(PluginDescription, ProcessingAndChannelPairs)
{
    PluginCore core;
    const KernelDescription& d = core.getDescription();
    EXPECT_TRUE(d.sideChain);
    EXPECT_EQ(d.latencySamples, 0u);
    // The reverb rings for seconds after its input stops.
    EXPECT_GT(d.tailTimeMs, 1000.0);
    EXPECT_TRUE(std::isfinite(d.tailTimeMs));
    EXPECT_FALSE(d.infiniteTail);
    EXPECT_FALSE(d.sampleAccurateAutomation);
    EXPECT_EQ(d.automationGranularity, 1u);

    // Main formats as input-to-output pairs in this order: mono to mono, mono to stereo, stereo to
    // stereo.
    ASSERT_EQ(d.mainPairs.size(), 3u);
    const std::pair<uint32_t, uint32_t> mains[] = {{1, 1}, {1, 2}, {2, 2}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(d.mainPairs[i].inputFormat, mains[i].first);
        EXPECT_EQ(d.mainPairs[i].outputFormat, mains[i].second);
    }
    // The side-chain accepts a mono or a stereo input; the stereo pair's output format is checked
    // to be 0.
    ASSERT_EQ(d.auxPairs.size(), 2u);
    EXPECT_EQ(d.auxPairs[0].inputFormat, 1u);
    EXPECT_EQ(d.auxPairs[1].inputFormat, 2u);
    EXPECT_EQ(d.auxPairs[1].outputFormat, 0u);
}
