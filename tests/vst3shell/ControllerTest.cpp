// The controller face of the real bundle: parameter objects, value changes,
// the factory preset, units and program queries.

#include "LoadedPlugin.h"

#include "../support/ProcessLocale.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace TarrowTest {
namespace {

// Uses the PluginTest fixture's loaded plug-in; controller() dereferences the edit-controller face
// without a null check, and valueText records a failure if formatting does not return kResultTrue
// but still returns whatever text was written.
class ControllerTest : public PluginTest {
protected:
    IEditController& controller() { return *plugin->controller(); }

    std::string valueText(ParamID id, ParamValue normalized)
    {
        String128 text{};
        EXPECT_EQ(controller().getParamStringByValue(id, normalized, text), kResultTrue);
        return narrowText(text);
    }
};

// One row of the ParameterInfo an index must report, with the default given as a normalized value.
struct ExpectedParameter {
    ParamID id;
    const char* title;
    int32 flags;
    int32 stepCount;
    double defaultNormalized;
};

// The thirteen parameters come in this index order: the kernel's own, then bypass, then the
// program change. RevTime's default, (0.5 - 0.25) / 1.75 ≈ 0.143, places plain 0.5 in a 0.25 to
// 2.0 range; ScaleGui has six entries (step count 5) and starts at entry 3, since 0.6 × 5 = 3.
TEST_F(ControllerTest, ListsKernelParametersThenBypassThenProgramChange)
{
    constexpr int32 kAutomate = ParameterInfo::kCanAutomate;
    constexpr int32 kList = ParameterInfo::kCanAutomate | ParameterInfo::kIsList;
    const std::vector<ExpectedParameter> expected = {
        {Ids::volume, "Volume", kAutomate, 0, 1.0},
        {Ids::revTime, "RevTime", kAutomate, 0, (0.5 - 0.25) / 1.75},
        {Ids::wetLevel, "WetLevel", kAutomate, 0, 0.13},
        {Ids::inputChannel, "InputChannel", kList, 3, 0.0},
        {Ids::offOn, "OffOn", kList, 1, 0.0},
        {Ids::view, "VIEW", kList, 2, 0.0},
        {Ids::gain, "Gain", kAutomate, 0, 0.66},
        {Ids::wideMode, "WideModeOFFON", kList, 1, 0.0},
        // A list starts at the kernel's default entry: "Normal", not "Tiny".
        {Ids::scaleGui, "Scale GUI", kList, 5, 0.6},
        {Ids::trails, "Trails", kList, 1, 0.0},
        {Ids::smooth, "Smooth", kList, 1, 0.0},
        {Ids::bypass, "Bypass", ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, 0, 0.0},
        {Ids::program, "Factory Presets", kList | ParameterInfo::kIsProgramChange, 0, 0.0},
    };
    // Checking the count first keeps the loop from asking for indices the controller does not
    // have.
    ASSERT_EQ(controller().getParameterCount(), static_cast<int32>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        ParameterInfo info{};
        ASSERT_EQ(controller().getParameterInfo(static_cast<int32>(i), info), kResultTrue);
        EXPECT_EQ(info.id, expected[i].id);
        EXPECT_EQ(narrowText(info.title), expected[i].title);
        EXPECT_EQ(narrowText(info.shortTitle), "");
        EXPECT_EQ(info.flags, expected[i].flags);
        EXPECT_EQ(info.stepCount, expected[i].stepCount);
        EXPECT_EQ(info.unitId, kRootUnitId);
        EXPECT_NEAR(info.defaultNormalizedValue, expected[i].defaultNormalized, 1e-6);
        // Nothing has been set yet, so each current value must equal its default.
        EXPECT_NEAR(controller().getParamNormalized(info.id), expected[i].defaultNormalized, 1e-6);
    }
}

TEST_F(ControllerTest, ShowsValuesThroughEachParametersOwnLaw)
{
    // The same normalized 0.5 reaches the kernel as about 0.0707 in the SetParamNormalized test
    // below.
    EXPECT_EQ(valueText(Ids::volume, 0.5), "0.07");  // volt/octave at precision 2
    EXPECT_EQ(valueText(Ids::revTime, 0.0), "0.25");
    // With step count 3 there are four entries, and 1/3 selects entry 1.
    EXPECT_EQ(valueText(Ids::inputChannel, 1.0 / 3.0), "Left");
    EXPECT_EQ(valueText(Ids::scaleGui, 0.6), "Normal");
    EXPECT_EQ(valueText(Ids::program, 0.0), "Factory Preset");

    ParamValue typed = 0.0;
    String128 text{};
    UString(text, 128).fromAscii("1.0");
    // Plain 1.0 reads back as normalized 1.0, the top of the volume range.
    EXPECT_EQ(controller().getParamValueByString(Ids::volume, text, typed), kResultTrue);
    EXPECT_DOUBLE_EQ(typed, 1.0);
}

// Text without a number is refused by each continuous parameter and by ScaleGui, a list, for
// "big"; RevTime reads the number out of " 1.5 s" despite the leading space and trailing text, and
// InputChannel takes its entry name "Swap".
TEST_F(ControllerTest, TypedTextWithoutANumberIsRefusedExceptListEntries)
{
    struct Case {
        ParamID id;
        const char* text;
        tresult expected;
    };
    // Every kind of continuous parameter (taper laws, plain range, bypass),
    // and a list parameter, which takes its entries' names.
    const Case cases[] = {
        {Ids::volume, "loud", kResultFalse},   {Ids::revTime, "long", kResultFalse},
        {Ids::wetLevel, "", kResultFalse},     {Ids::gain, "-", kResultFalse},
        {Ids::bypass, "on", kResultFalse},     {Ids::scaleGui, "big", kResultFalse},
        {Ids::revTime, " 1.5 s", kResultTrue}, {Ids::inputChannel, "Swap", kResultTrue},
    };
    for (const Case& c : cases) {
        // Pre-set to 0.25 so a refused call that still wrote its output is caught below.
        ParamValue typed = 0.25;
        String128 text{};
        UString(text, 128).fromAscii(c.text);
        EXPECT_EQ(controller().getParamValueByString(c.id, text, typed), c.expected)
            << c.id << " \"" << c.text << "\"";
        if (c.expected == kResultFalse) {
            EXPECT_EQ(typed, 0.25) << c.id;
        }
    }
}

// Hosts built on GUI toolkits set the process locale from their user's
// environment; in a German one the C library writes and reads a decimal comma.
// Every kind of continuous parameter object (plain range, volt/octave taper,
// bypass) shows and reads a point in both locales and leaves the locale alone.
TEST_F(ControllerTest, TextsAndTypedNumbersUseAPointInEveryLocale)
{
    using TarrowTestSupport::GermanLocale;
    // Plain 1.5 normalized over the 0.25 to 2.0 range: 1.25 / 1.75 ≈ 0.714.
    const ParamValue revTime15 = (1.5 - 0.25) / 1.75;
    struct Shown {
        ParamID id;
        ParamValue normalized;
        const char* text;
    };
    const Shown shown[] = {
        {Ids::revTime, revTime15, "1.50"},
        {Ids::wetLevel, 0.125, "0.12"},
        {Ids::volume, 0.5, "0.07"},
        {Ids::bypass, 1.0, "1.0000"},
    };
    struct Typed {
        ParamID id;
        const char* text;
        tresult result;
        ParamValue normalized;  // when accepted
    };
    // Accepted texts must land within 1e-12 of the expected normalized value; RevTime also reads "
    // 1.5 Sec", while a decimal comma is refused in both locales.
    const Typed typed[] = {
        {Ids::revTime, "1.5", kResultTrue, revTime15},
        {Ids::revTime, " 1.5 Sec", kResultTrue, revTime15},
        {Ids::wetLevel, "0.25", kResultTrue, 0.25},
        {Ids::volume, "1.0", kResultTrue, 1.0},
        {Ids::bypass, "0.75", kResultTrue, 0.75},
        // A decimal comma must not read as the number before it.
        {Ids::revTime, "1,5", kResultFalse, 0.0},
        {Ids::volume, "0,5", kResultFalse, 0.0},
        {Ids::bypass, "0,75", kResultFalse, 0.0},
    };
    // The first pass runs in the locale the test starts with; the second holds a GermanLocale in
    // the optional for the rest of that pass and skips the test when the system has none.
    for (const bool inGerman : {false, true}) {
        std::optional<GermanLocale> german;
        if (inGerman) {
            german.emplace();
            if (german->name().empty()) GTEST_SKIP() << GermanLocale::kMissing;
        }
        // Recorded after any switch, so each formatting or parsing call below is checked not to
        // change it.
        const std::string locale = GermanLocale::current();
        SCOPED_TRACE(locale);
        for (const Shown& c : shown) {
            EXPECT_EQ(valueText(c.id, c.normalized), c.text) << c.id;
            EXPECT_EQ(GermanLocale::current(), locale);
        }
        for (const Typed& c : typed) {
            String128 text{};
            UString(text, 128).fromAscii(c.text);
            // Starts at -1 so an accepted text that left the output unwritten cannot pass.
            ParamValue normalized = -1.0;
            EXPECT_EQ(controller().getParamValueByString(c.id, text, normalized), c.result)
                << c.id << " \"" << c.text << "\"";
            if (c.result == kResultTrue) {
                EXPECT_NEAR(normalized, c.normalized, 1e-12) << c.id << " \"" << c.text << "\"";
            }
            EXPECT_EQ(GermanLocale::current(), locale);
        }
    }
}

// The controller keeps the normalized 0.5 while the kernel gets the plain value rounded to float,
// hence the double cast through float in the expectation; InputChannel at 2/3 stores entry 2.
TEST_F(ControllerTest, SetParamNormalizedStoresInTheObjectAndTheKernel)
{
    EXPECT_EQ(controller().setParamNormalized(Ids::volume, 0.5), kResultTrue);
    EXPECT_DOUBLE_EQ(controller().getParamNormalized(Ids::volume), 0.5);
    EXPECT_DOUBLE_EQ(kernelValueAt(Position::volume),
                     static_cast<double>(static_cast<float>(0.0707106839865446)));

    EXPECT_EQ(controller().setParamNormalized(Ids::inputChannel, 2.0 / 3.0), kResultTrue);
    EXPECT_EQ(kernelValueAt(Position::inputChannel), 2.0);

    // No edit goes back to the host: the host made this change.
    EXPECT_TRUE(handler.edits().empty());
}

// An out-of-range host value is clamped before it is stored, so WetLevel 1.7 becomes 1.0 in both
// places and ScaleGui -3 becomes entry 0; NaN is refused, keeping the last value and leaving the
// saved state byte for byte the same.
TEST_F(ControllerTest, HostValuesOutsideTheRangeAreClampedAndNaNIgnored)
{
    EXPECT_EQ(controller().setParamNormalized(Ids::wetLevel, 1.7), kResultTrue);
    EXPECT_DOUBLE_EQ(controller().getParamNormalized(Ids::wetLevel), 1.0);
    EXPECT_DOUBLE_EQ(kernelValueAt(Position::wetLevel), 1.0);

    EXPECT_EQ(controller().setParamNormalized(Ids::scaleGui, -3.0), kResultTrue);
    EXPECT_DOUBLE_EQ(kernelValueAt(Position::scaleGui), 0.0);

    const auto before = saveState();
    EXPECT_EQ(controller().setParamNormalized(Ids::wetLevel, std::nan("")), kResultFalse);
    EXPECT_DOUBLE_EQ(controller().getParamNormalized(Ids::wetLevel), 1.0);
    EXPECT_EQ(saveState(), before);
}

// Non-numbers, NaN, infinities and overflowing text such as 1e999 fail and leave the 0.5 output
// untouched; finite numbers are clamped to the plain range, so volume "7" reads as 1.0 and bypass
// "-2" as 0.0. "Swap" is InputChannel's last entry, normalized 1.0.
TEST_F(ControllerTest, TypedTextGivesAFiniteNormalizedValueOrFails)
{
    struct Case {
        ParamID id;
        const char* text;
        tresult result;
        double normalized;  // when accepted
    };
    const Case cases[] = {
        {Ids::volume, "nan", kResultFalse, 0.0},
        {Ids::volume, "-inf", kResultFalse, 0.0},
        {Ids::volume, "1e999", kResultFalse, 0.0},
        {Ids::wetLevel, "nan", kResultFalse, 0.0},
        {Ids::wetLevel, "inf", kResultFalse, 0.0},
        {Ids::bypass, "NaN", kResultFalse, 0.0},
        {Ids::volume, "loud", kResultFalse, 0.0},
        // Finite numbers outside the range clamp to it before the taper.
        {Ids::volume, "-0.1", kResultTrue, 0.0},
        {Ids::volume, "0", kResultTrue, 0.0},
        {Ids::volume, "7", kResultTrue, 1.0},
        {Ids::wetLevel, "-0.1", kResultTrue, 0.0},
        {Ids::wetLevel, "3", kResultTrue, 1.0},
        {Ids::bypass, "5", kResultTrue, 1.0},
        {Ids::bypass, "-2", kResultTrue, 0.0},
        {Ids::inputChannel, "Swap", kResultTrue, 1.0},
    };
    for (const Case& c : cases) {
        String128 text{};
        UString(text, 128).fromAscii(c.text);
        ParamValue typed = 0.5;
        EXPECT_EQ(controller().getParamValueByString(c.id, text, typed), c.result)
            << c.id << " " << c.text;
        if (c.result == kResultTrue) {
            EXPECT_DOUBLE_EQ(typed, c.normalized) << c.id << " " << c.text;
        } else {
            EXPECT_EQ(typed, 0.5) << "untouched on failure: " << c.id << " " << c.text;
        }
    }
}

// normalizedParamToPlain maps NaN to a list's default entry, negative values and -inf to the first
// entry, and +inf or 1.0 to the last; ScaleGui's default entry is 3, matching its 0.6 default.
TEST_F(ControllerTest, ListParametersMapNonFiniteValuesToAnEntry)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        ParamID id;
        double firstEntry, lastEntry, defaultEntry;
    };
    const Case cases[] = {
        {Ids::wideMode, 0.0, 1.0, 0.0}, {Ids::inputChannel, 0.0, 3.0, 0.0},
        {Ids::view, 0.0, 2.0, 0.0},     {Ids::offOn, 0.0, 1.0, 0.0},
        {Ids::scaleGui, 0.0, 5.0, 3.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(controller().normalizedParamToPlain(c.id, nan), c.defaultEntry) << c.id;
        EXPECT_EQ(controller().normalizedParamToPlain(c.id, -inf), c.firstEntry) << c.id;
        EXPECT_EQ(controller().normalizedParamToPlain(c.id, inf), c.lastEntry) << c.id;
        EXPECT_EQ(controller().normalizedParamToPlain(c.id, -2.0), c.firstEntry) << c.id;
        EXPECT_EQ(controller().normalizedParamToPlain(c.id, 1.0), c.lastEntry) << c.id;
    }
}

// An unknown id is refused without touching the state and reads back as 0.0; index -1 and index
// 13, one past the last parameter, have no info; null text buffers are argument errors.
TEST_F(ControllerTest, UnknownIdsChangeNothing)
{
    const auto before = saveState();
    EXPECT_EQ(controller().setParamNormalized(4, 0.5), kResultFalse);
    EXPECT_EQ(saveState(), before);
    String128 text{};
    EXPECT_EQ(controller().getParamStringByValue(4, 0.5, text), kResultFalse);
    EXPECT_EQ(controller().getParamNormalized(4), 0.0);
    ParameterInfo info{};
    EXPECT_EQ(controller().getParameterInfo(-1, info), kResultFalse);
    EXPECT_EQ(controller().getParameterInfo(13, info), kResultFalse);
    EXPECT_EQ(controller().getParamStringByValue(Ids::volume, 0.5, nullptr), kInvalidArgument);
    ParamValue value = 0.0;
    EXPECT_EQ(controller().getParamValueByString(Ids::volume, nullptr, value), kInvalidArgument);
    // A list parameter shown at a value far out of range must not index past its entries.
    EXPECT_EQ(controller().getParamStringByValue(Ids::inputChannel, 40.0, text), kResultTrue);
    EXPECT_EQ(narrowText(text), "Swap");
}

// Moves nine parameters away from their defaults, then selects program 0.
TEST_F(ControllerTest, SelectingTheFactoryPresetSetsEveryListedParameter)
{
    const auto defaults = saveState();
    const std::vector<std::pair<ParamID, ParamValue>> changes = {
        {Ids::volume, 0.2},       {Ids::revTime, 0.9},  {Ids::wetLevel, 0.7},
        {Ids::inputChannel, 1.0}, {Ids::offOn, 1.0},    {Ids::view, 0.5},
        {Ids::gain, 0.1},         {Ids::wideMode, 1.0}, {Ids::scaleGui, 0.0}};
    for (const auto& [id, value] : changes) {
        ASSERT_EQ(controller().setParamNormalized(id, value), kResultTrue);
    }
    ASSERT_NE(saveState(), defaults);
    const ParamValue programBefore = controller().getParamNormalized(Ids::program);
    // Cleared so the check below counts only what selecting the preset reports.
    handler.clear();

    // Selecting the preset restores every listed parameter, so the saved state equals the defaults
    // again, while the program parameter's own value stays as it was.
    EXPECT_EQ(controller().setParamNormalized(Ids::program, 0.0), kResultTrue);
    // Hosts that cache values are told to reread them all.
    ASSERT_EQ(handler.edits().size(), 1u);
    EXPECT_EQ(handler.edits()[0].call,
              TarrowHost::RecordingComponentHandler::Call::RestartComponent);
    EXPECT_EQ(handler.edits()[0].flags, kParamValuesChanged);
    EXPECT_EQ(saveState(), defaults);
    EXPECT_NEAR(controller().getParamNormalized(Ids::volume), 1.0, 1e-6);
    EXPECT_NEAR(controller().getParamNormalized(Ids::gain), 0.66, 1e-6);
    EXPECT_NEAR(controller().getParamNormalized(Ids::scaleGui), 0.6, 1e-9);
    EXPECT_EQ(controller().getParamNormalized(Ids::program), programBefore);
}

TEST_F(ControllerTest, AnswersUnitAndProgramQueries)
{
    // One root unit with no parent, whose programListId is the program parameter's id.
    IUnitInfo& units = *plugin->unitInfo();
    ASSERT_EQ(units.getUnitCount(), 1);
    UnitInfo unit{};
    ASSERT_EQ(units.getUnitInfo(0, unit), kResultTrue);
    EXPECT_EQ(unit.id, kRootUnitId);
    EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
    EXPECT_EQ(narrowText(unit.name), "Root");
    EXPECT_EQ(unit.programListId, static_cast<ProgramListID>(Ids::program));
    EXPECT_EQ(units.getUnitInfo(1, unit), kResultFalse);
    EXPECT_EQ(units.getUnitInfo(-1, unit), kResultFalse);

    // A single list holding one program; index 1 of either lookup is out of range.
    ASSERT_EQ(units.getProgramListCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(units.getProgramListInfo(0, list), kResultTrue);
    EXPECT_EQ(list.id, 1886548852);
    EXPECT_EQ(list.programCount, 1);
    EXPECT_EQ(narrowText(list.name), "Presets");
    EXPECT_EQ(units.getProgramListInfo(1, list), kResultFalse);

    String128 name{};
    ASSERT_EQ(units.getProgramName(list.id, 0, name), kResultTrue);
    EXPECT_EQ(narrowText(name), "Factory Preset");
    EXPECT_EQ(units.getProgramName(list.id, 1, name), kResultFalse);
    // A list id other than the reported one is unknown to both name and info queries.
    EXPECT_EQ(units.getProgramName(list.id + 1, 0, name), kResultFalse);
    EXPECT_EQ(units.getProgramInfo(list.id + 1, 0, "key", name), kResultFalse);
    // No pitch names, no unit per bus and no program data setter are offered; each answers
    // kResultFalse.
    EXPECT_EQ(units.hasProgramPitchNames(list.id, 0), kResultFalse);
    EXPECT_EQ(units.getUnitByBus(kAudio, kInput, 0, 0, unit.id), kResultFalse);
    EXPECT_EQ(units.setUnitProgramData(0, 0, nullptr), kResultFalse);
}

// No MIDI controller is mapped to a parameter: controllers 0 and 7 and pitch bend on bus 0,
// channel 0 all answer kResultFalse.
TEST_F(ControllerTest, MapsNoMidiController)
{
    ParamID id = 0;
    for (CtrlNumber number :
         {CtrlNumber{0}, CtrlNumber{7}, CtrlNumber{ControllerNumbers::kPitchBend}}) {
        EXPECT_EQ(plugin->midiMapping()->getMidiControllerAssignment(0, 0, number, id),
                  kResultFalse);
    }
}

}  // namespace
}  // namespace TarrowTest
