// The pieces of the Turtle files and port layout that hosts parse or store:
// numbers that read back exactly, escaped strings, valid and stable port
// symbols and URI slugs, and the version taken from the project's.

#include "Lv2PortLayout.h"
#include "Lv2Turtle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Lv2Shell;

TEST(Lv2Turtle, NumbersReadBackExactlyAndAlwaysAsDecimals)
{
    for (double value : {0.0, 1.0, 2.0, 0.13, 0.005, 0.66, 1e-5, -3.5, 123456789.0}) {
        const std::string text = turtleNumber(value);
        EXPECT_NE(text.find_first_of(".e"), std::string::npos) << text;
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    }
}

TEST(Lv2Turtle, StringsEscapeWhatTurtleReserves)
{
    EXPECT_EQ(turtleString("Rev Time"), "\"Rev Time\"");
    EXPECT_EQ(turtleString("a \"b\" \\ c"), "\"a \\\"b\\\" \\\\ c\"");
    EXPECT_EQ(turtleString("line\nbreak"), "\"line\\u000Abreak\"");
}

TEST(Lv2Turtle, VersionComesFromMajorMinorPatch)
{
    Lv2Version version;
    ASSERT_TRUE(parseProjectVersion("1.0.0", version));
    EXPECT_EQ(version.minor, 0u);
    EXPECT_EQ(version.micro, 0u);
    ASSERT_TRUE(parseProjectVersion("3.12.7", version));
    EXPECT_EQ(version.minor, 12u);
    EXPECT_EQ(version.micro, 7u);
    for (const char* bad : {"", "1.0", "1.0.0.0", "1..0", "a.b.c", "1.0.x", "-1.0.0"}) {
        EXPECT_FALSE(parseProjectVersion(bad, version)) << bad;
    }
}

TEST(Lv2PortLayout, SymbolsAreLowerCaseIdentifiersNeverTakenTwice)
{
    struct Case {
        const char* name;
        std::vector<std::string> taken;
        const char* symbol;
    };
    const Case cases[] = {
        {"RevTime", {}, "revtime"},     {"Scale GUI", {}, "scale_gui"},
        {"2nd Gain", {}, "_2nd_gain"},  {"", {}, "_"},
        {"Gain", {"gain"}, "gain_2"},   {"Gain", {"gain", "gain_2"}, "gain_3"},
        {"Enabled", {}, "enabled_2"},  // the bypass's symbol
        {"Wet/Dry %", {}, "wet_dry__"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(portSymbol(c.name, c.taken), c.symbol) << c.name;
    }
}

TEST(Lv2PortLayout, SlugsAndAudioSymbols)
{
    EXPECT_EQ(slug("Tarrowind"), "tarrowind");
    EXPECT_EQ(slug("Tarrow Tremolo"), "tarrow-tremolo");
    EXPECT_EQ(slug("  Wide -- Hall! "), "wide-hall");
    EXPECT_EQ(slug("Mono to Stereo Widener"), "mono-to-stereo-widener");
    EXPECT_EQ(audioPortSymbol(true, 0, 1), "in");
    EXPECT_EQ(audioPortSymbol(false, 1, 2), "out_r");
    EXPECT_EQ(audioPortSymbol(true, 2, 4), "in_3");
}

}  // namespace
