/*
 * Unit tests for PluginParameter, using GoogleTest. Each test builds parameters through one of the
 * constructors (continuous range, comma-separated string list, meter, or default) and checks one
 * area of behaviour: normalized and actual conversions, display text, list parsing, smoothing,
 * bound variables, attributes, copying and constructor defaults. Any test that smooths must call
 * prepareSmoother before smootherStep. Binding a variable writes the current value into it at
 * once.
 */
#include "PluginParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Builds a continuous parameter with id 7 and name "P". Its default value is the minimum, so a
// VoltOctave parameter over 0.005..1 starts at 0.005.
PluginParameter continuous(TaperKind taper, double minimum = 0.0, double maximum = 1.0,
                           ValueKind kind = ValueKind::DoubleValue, int32_t precision = 2,
                           const std::string& units = "")
{
    // Constructor argument order is id, name, units, kind, minimum, maximum, default, taper,
    // precision.
    return PluginParameter(7, "P", units, kind, minimum, maximum, minimum, taper, precision);
}

}  // namespace

// The laws themselves are tested in TaperLawsTest.cpp; here, that a
// parameter applies its own law both ways and linear without the taper.
TEST(PluginParameter, ConvertsThroughItsTaperLaw)
{
    struct Case {
        TaperKind taper;
        double minimum, maximum, normalized;
    };
    // One case per taper kind. The Log and VoltOctave ranges start above zero.
    const Case cases[] = {
        {TaperKind::Linear, 0.25, 2.0, 0.5},
        {TaperKind::Log, 0.5, 12.0, 0.01},
        {TaperKind::AntiLog, 0.0, 1.0, 0.5},
        {TaperKind::VoltOctave, 0.005, 1.0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.taper));
        PluginParameter p = continuous(c.taper, c.minimum, c.maximum);
        // The free taper function is the reference, and the parameter must match it exactly rather
        // than approximately.
        const double actual = taperToActual(c.taper, c.minimum, c.maximum, c.normalized);
        EXPECT_EQ(p.toActual(c.normalized, true), actual);
        EXPECT_EQ(p.setNormalized(c.normalized, true, false), actual);
        // The stored value is a float, so it is compared with the double result narrowed to float.
        EXPECT_EQ(p.value(), static_cast<float>(actual));
        // normalizedValue is derived from the stored float, so the round trip only holds to within
        // rounding.
        EXPECT_NEAR(p.normalizedValue(), c.normalized, 1e-6);  // of the float value
        EXPECT_EQ(p.toNormalized(actual), taperToNormalized(c.taper, c.minimum, c.maximum, actual));
        // With the taper flag off the mapping is linear. For example, Linear over 0.25..2 at 0.5
        // gives 0.25 + 1.75 * 0.5 = 1.125.
        EXPECT_DOUBLE_EQ(p.toActual(c.normalized, false),
                         c.minimum + (c.maximum - c.minimum) * c.normalized);
    }
    // The default equals the minimum, so its normalized default is 0.
    EXPECT_DOUBLE_EQ(continuous(TaperKind::VoltOctave, 0.005, 1.0).normalizedDefault(), 0.0);
    // A normalized value outside 0..1 stores the range's end, never beyond.
    PluginParameter rate = continuous(TaperKind::Log, 0.5, 12.0);
    // Minus infinity with the taper on clamps to the minimum, 0.5.
    rate.setNormalized(-std::numeric_limits<double>::infinity(), true, true);
    EXPECT_EQ(rate.value(), 0.5f);
    // A value of 7.0 with the taper off clamps to the maximum, 12.
    rate.setNormalized(7.0, false, true);
    EXPECT_EQ(rate.value(), 12.0f);
}

// Hosts show entry floor(n * count) of a stepped parameter (the last for 1);
// the kernel must apply that entry, not a value between entries.
TEST(PluginParameter, ListTakesTheEntryTheHostShows)
{
    struct Case {
        const char* entries;
        double normalized, index;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // For "a,b,c,d" the index is floor(n * 4). So 0.74 gives floor(2.96) = 2, and 0.75 gives 3. A
    // value of 1.0 gives 4, which is held at the last index, 3. NaN and minus infinity give index
    // 0, and a single entry always gives 0.
    const Case cases[] = {
        {"off,on", 0.0, 0.0},        {"off,on", 0.49, 0.0}, {"off,on", 0.5, 1.0},
        {"off,on", 0.6, 1.0},        {"off,on", 1.0, 1.0},  {"off,on", std::nan(""), 0.0},
        {"off,on", -inf, 0.0},       {"off,on", 2.0, 1.0},  {"a,b,c,d", 1.0 / 3.0, 1.0},
        {"a,b,c,d", 2.0 / 3.0, 2.0}, {"a,b,c,d", 0.5, 2.0}, {"a,b,c,d", 0.74, 2.0},
        {"a,b,c,d", 0.75, 3.0},      {"single", 0.7, 0.0},
    };
    for (const Case& c : cases) {
        PluginParameter list(1, "L", c.entries, "");
        EXPECT_EQ(list.toActual(c.normalized, true), c.index)
            << c.entries << " at " << c.normalized;
        // Lists ignore the taper flag, so both calls must give the same index.
        EXPECT_EQ(list.toActual(c.normalized, false), c.index)
            << c.entries << " at " << c.normalized;
    }
    // Every entry's own normalized value gives that entry back.
    PluginParameter sizes(2, "S", "a,b,c,d,e,f", "a");
    for (int index = 0; index < 6; ++index) {
        sizes.storeValue(index);
        // Each of the six indices converts to normalized and back to itself.
        EXPECT_EQ(sizes.toActual(sizes.normalizedValue(), true), index);
    }
}

TEST(PluginParameter, DisplayText)
{
    struct Case {
        const char* label;
        ValueKind kind;
        int32_t precision;
        const char* units;
        double value;
        bool showUnits;
        const char* expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Empty units still leave the separating space. -0.001 prints as "0.00", not "-0.00".
    // Precision 0 keeps the decimal point. Either infinity prints without units.
    const Case cases[] = {
        {"two decimals, empty units", ValueKind::DoubleValue, 2, "", 0.13, true, "0.13 "},
        {"units", ValueKind::DoubleValue, 2, "Sec", 0.5, true, "0.50 Sec"},
        {"no negative zero", ValueKind::DoubleValue, 2, "dB", -0.001, true, "0.00 dB"},
        {"integer kind", ValueKind::IntegerValue, 2, "Units", 3.0, true, "3 Units"},
        {"precision 0 keeps the point", ValueKind::SingleValue, 0, "Hz", 12.7, true, "12. Hz"},
        {"units hidden", ValueKind::DoubleValue, 2, "Sec", 0.5, false, "0.50"},
        {"more decimals than printed", ValueKind::DoubleValue, 9, "", 0.25, false, "0.250000000"},
        {"negative", ValueKind::DoubleValue, 1, "dB", -6.25, true, "-6.2 dB"},
        {"infinity has no units", ValueKind::DoubleValue, 2, "dB", inf, true, "inf"},
        {"minus infinity", ValueKind::DoubleValue, 2, "dB", -inf, true, "-inf"},
    };
    for (const Case& c : cases) {
        // The wide range keeps every case value except infinity inside the limits.
        PluginParameter p(1, "P", c.units, c.kind, -1e9, 1e9, 0.0, TaperKind::Linear, c.precision);
        p.setShowUnits(c.showUnits);
        p.storeValue(c.value);
        EXPECT_EQ(p.displayText(), c.expected) << c.label;
    }
}

TEST(PluginParameter, StringListParsingAndDisplay)
{
    struct Case {
        const char* text;
        const char* defaultEntry;
        std::vector<std::string> entries;
        double defaultIndex;
    };
    // A trailing comma adds an empty last entry. Empty text yields one empty entry. Spaces around
    // entries are kept. A default entry that matches nothing gives index 0. Matching is exact, so
    // " y" selects index 1.
    const Case cases[] = {
        {"Stereo,Left,Right,Swap", "Right", {"Stereo", "Left", "Right", "Swap"}, 2},
        {"a,b,", "b", {"a", "b", ""}, 1},
        {"", "", {""}, 0},
        {" x , y", " y", {" x ", " y"}, 1},
        {"SWITCH OFF,SWITCH ON", "missing", {"SWITCH OFF", "SWITCH ON"}, 0},
    };
    for (const Case& c : cases) {
        const PluginParameter p(5, "L", c.text, c.defaultEntry);
        EXPECT_EQ(p.listEntries(), c.entries) << c.text;
        EXPECT_EQ(p.valueKind(), ValueKind::StringList);
        // The maximum is the entry count minus one, so a list of four entries spans 0..3.
        EXPECT_DOUBLE_EQ(p.maximum(), static_cast<double>(c.entries.size()) - 1.0);
        EXPECT_DOUBLE_EQ(p.defaultActual(), c.defaultIndex);
        EXPECT_DOUBLE_EQ(static_cast<double>(p.value()), c.defaultIndex);
        EXPECT_EQ(p.listText(), c.text);
        // List parameters report "Units" as their units.
        EXPECT_EQ(p.units(), "Units");
    }

    PluginParameter toggle(39, "OffOn", "SWITCH OFF,SWITCH ON", "SWITCH OFF");
    // A value of 1.9 still shows entry 1, while 2 and -1 fall outside the entries and show empty
    // text.
    const std::pair<double, const char*> shown[] = {
        {0, "SWITCH OFF"}, {1, "SWITCH ON"}, {1.9, "SWITCH ON"}, {2, ""}, {-1, ""}};
    for (const auto& [value, text] : shown) {
        toggle.storeValue(value);
        EXPECT_EQ(toggle.displayText(), text) << value;
    }
    EXPECT_EQ(toggle.entryIndex("SWITCH ON"), 1);
    // Lookup is case-sensitive and returns -1 when no entry matches.
    EXPECT_EQ(toggle.entryIndex("switch on"), -1);
    // Asking for an index past the last entry returns empty text.
    EXPECT_EQ(toggle.entryAt(2), "");
}

// Formats that have toggles show a switch as one, and any other list as a choice.
TEST(PluginParameter, OnlyTheSwitchListIsASwitch)
{
    EXPECT_TRUE(PluginParameter(39, "OffOn", "SWITCH OFF,SWITCH ON", "SWITCH OFF").isSwitch());
    // Only the exact two-entry list "SWITCH OFF,SWITCH ON" in that order is a switch. Other
    // spellings, orders, extra entries or a single entry are not.
    for (const char* text :
         {"Off,On", "SWITCH ON,SWITCH OFF", "SWITCH OFF,SWITCH ON,AUTO", "SWITCH OFF"}) {
        EXPECT_FALSE(PluginParameter(5, "L", text, "").isSwitch()) << text;
    }
    const PluginParameter continuous(1, "Gain", "", ValueKind::DoubleValue, 0.0, 1.0, 0.5,
                                     TaperKind::Linear, 2);
    EXPECT_FALSE(continuous.isSwitch());
}

TEST(PluginParameter, ValueStoreRespectsSmoothingAndRejectsNaN)
{
    PluginParameter p(1, "P", "", ValueKind::DoubleValue, 0.0, 1.0, 0.25, TaperKind::Linear, 2);
    // NaN is ignored by both storeValue and setNormalized, so the value stays at its default of
    // 0.25.
    p.storeValue(std::nan(""));
    EXPECT_FLOAT_EQ(p.value(), 0.25f);
    p.setNormalized(std::nan(""), true, true);
    EXPECT_FLOAT_EQ(p.value(), 0.25f);
    // Infinity is stored even though the range is 0..1.
    p.storeValue(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isinf(p.value()));

    PluginParameter smoothed(1, "P", "", ValueKind::DoubleValue, 0.0, 1.0, 0.0, TaperKind::Linear,
                             2);
    smoothed.setSmoothingOn(true);
    // The smoother must be prepared with a sample rate before it can step.
    smoothed.prepareSmoother(44100.0);
    smoothed.storeValue(1.0);
    // With smoothing on, storeValue only sets the target, and the value stays at 0 until a step.
    EXPECT_FLOAT_EQ(smoothed.value(), 0.0f);
    EXPECT_FLOAT_EQ(smoothed.smoothingTarget(), 1.0f);
    ASSERT_TRUE(smoothed.smootherStep());
    const double b = smoothed.smoother().coeffB;
    // From state 0 toward target 1, one step gives a*0 + b*1 = b.
    EXPECT_FLOAT_EQ(smoothed.value(), static_cast<float>(b));
    ASSERT_TRUE(smoothed.smootherStep());
    // The second step gives a*b + b*1, written here as b + b*a.
    EXPECT_FLOAT_EQ(smoothed.value(), static_cast<float>(b + b * smoothed.smoother().coeffA));
    // Bypassing smoothing writes the current value at once.
    smoothed.setNormalized(0.75, false, true);
    EXPECT_FLOAT_EQ(smoothed.value(), 0.75f);
    // Lists never smooth, whatever the flag.
    PluginParameter list(2, "L", "a,b,c", "a");
    list.setSmoothingOn(true);
    list.storeValue(2);
    EXPECT_FLOAT_EQ(list.value(), 2.0f);
}

TEST(PluginParameter, SmootherCoefficients)
{
    PluginParameter p(1, "P", "", ValueKind::DoubleValue, 0.0, 2.0, 0.5, TaperKind::Linear, 2);
    p.prepareSmoother(44100.0);
    EXPECT_DOUBLE_EQ(p.smoother().coeffA, 0.9985762559135825);
    // The linear ramp step is the range divided by 4410 samples, which is 2.0 / 4410 at 44100 Hz.
    EXPECT_DOUBLE_EQ(p.smoother().rampStep, 2.0 / 4410.0);
    // The smoother state starts at the parameter's default, 0.5.
    EXPECT_DOUBLE_EQ(p.smoother().state, 0.5);
    p.setSmoothingTimeMs(10.0);  // after registration: the smoother keeps its copy
    // Retiming at 48000 Hz changes coeffA.
    p.retimeSmoother(48000.0);
    EXPECT_DOUBLE_EQ(p.smoother().coeffA, 0.9986918594237979);
}

TEST(PluginParameter, LinearRampStopsAtTarget)
{
    ValueSmoother ramp;
    // Kind 0 is a linear ramp moving rampStep toward the target per call. It goes 0, 0.4, 0.8,
    // then stops at 1.0 instead of reaching 1.2.
    ramp.smootherKind = 0;
    ramp.rampStep = 0.4;
    EXPECT_TRUE(ramp.step(1.0));
    EXPECT_DOUBLE_EQ(ramp.state, 0.4);
    EXPECT_TRUE(ramp.step(1.0));
    EXPECT_TRUE(ramp.step(1.0));
    EXPECT_DOUBLE_EQ(ramp.state, 1.0);
    // Already at the target, step reports no movement.
    EXPECT_FALSE(ramp.step(1.0));
    // Moving down from 1.0 by 0.4 stops at the target, 0.9.
    EXPECT_TRUE(ramp.step(0.9));
    EXPECT_DOUBLE_EQ(ramp.state, 0.9);
}

TEST(PluginParameter, BoundVariables)
{
    PluginParameter p(1, "P", "", ValueKind::DoubleValue, -10.0, 10.0, -2.75, TaperKind::Linear, 2);
    double asDouble = 0.0;
    p.bindVariable(&asDouble, BoundKind::BoundDouble);
    EXPECT_DOUBLE_EQ(asDouble, -2.75);  // written at once

    // An int binding takes precedence over the double one and truncates towards zero.
    int32_t asInt = 0;
    p.bindVariable(&asInt, BoundKind::BoundInt);
    EXPECT_EQ(asInt, -2);
    // Infinity goes to the bound int only through writeBoundVariable, which reports true.
    p.storeValue(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(p.writeBoundVariable());
    EXPECT_EQ(asInt, INT32_MAX);  // saturates instead of undefined behaviour

    // With nothing bound, readBoundVariable reports false and leaves the value alone.
    PluginParameter meter(2, "M", 1.0, 2.0, 0, false);
    EXPECT_FALSE(meter.readBoundVariable());
    float level = 0.5f;
    meter.bindVariable(&level, BoundKind::BoundFloat);
    level = 0.25f;
    // The read uses the variable's current contents, 0.25, not the 0.5 it held at binding time.
    EXPECT_TRUE(meter.readBoundVariable());
    EXPECT_FLOAT_EQ(meter.value(), 0.25f);
}

TEST(PluginParameter, AttributesKeepTheFirst)
{
    PluginParameter p;
    EXPECT_EQ(p.attribute(4), nullptr);
    // setAttribute returns the number of stored attributes.
    EXPECT_EQ(p.setAttribute(4, {11, 4}), 1u);
    // A second attribute under key 4 is ignored, so the count stays at 1 and the value stays 11.
    EXPECT_EQ(p.setAttribute(4, {22, 4}), 1u);
    EXPECT_EQ(p.attribute(4)->value, 11u);
    EXPECT_EQ(p.setAttribute(5, {33, 5}), 2u);
}

TEST(PluginParameter, CopyKeepsValueButNotBindings)
{
    PluginParameter source(3, "Gain", "dB", ValueKind::DoubleValue, 0.0, 1.0, 0.66,
                           TaperKind::AntiLog, 3);
    source.setShowUnits(false);
    source.setSmoothingOn(true);
    source.setGainReductionMeter(true);
    double bound = 0.0;
    source.bindVariable(&bound, BoundKind::BoundDouble);
    source.setAttribute(1, {1, 1});
    source.storeCurrent(0.4);

    // The copy keeps the id, name, value, taper, precision and smoothing flag. The units flag
    // resets to shown, and the gain-reduction flag, binding and attributes are not carried over.
    const PluginParameter copy(source);
    EXPECT_EQ(copy.controlId(), 3);
    EXPECT_EQ(copy.name(), "Gain");
    EXPECT_FLOAT_EQ(copy.value(), 0.4f);
    EXPECT_EQ(copy.taper(), TaperKind::AntiLog);
    EXPECT_EQ(copy.precision(), 3);
    EXPECT_TRUE(copy.smoothingOn());
    EXPECT_TRUE(copy.showUnits());
    EXPECT_FALSE(copy.gainReductionMeter());
    EXPECT_FALSE(copy.hasBoundVariable());
    EXPECT_EQ(copy.attribute(1), nullptr);
    // Units are shown again, and precision 3 gives three decimals.
    EXPECT_EQ(copy.displayText(), "0.400 dB");
}

TEST(PluginParameter, ConstructorDefaults)
{
    // Without a range, the maximum is 1, the value is 0 and the units are "Units".
    const PluginParameter bare(4, "Bare", ValueKind::IntegerValue);
    EXPECT_EQ(bare.units(), "Units");
    EXPECT_DOUBLE_EQ(bare.maximum(), 1.0);
    EXPECT_FLOAT_EQ(bare.value(), 0.0f);

    // The fourth argument is the meter release time. Meters report the MeterValue kind and do not
    // smooth.
    const PluginParameter meter(9, "Meter", 5.0, 300.0, 1, true);
    EXPECT_EQ(meter.valueKind(), ValueKind::MeterValue);
    EXPECT_TRUE(meter.meterControl());
    EXPECT_DOUBLE_EQ(meter.meterReleaseMs(), 300.0);
    EXPECT_FALSE(meter.smoothingOn());

    // A default-constructed parameter has id -1 and the name "ControlName".
    const PluginParameter fresh;
    EXPECT_EQ(fresh.controlId(), -1);
    EXPECT_EQ(fresh.name(), "ControlName");
}
