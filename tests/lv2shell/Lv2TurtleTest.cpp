// The pieces of the Turtle files and port layout that hosts parse or store:
// numbers that read back exactly, escaped strings, valid and stable port
// symbols and URI slugs, and the LV2 version a project version maps to.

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

// Hosts hide a plug-in whose lv2:minorVersion is 0 or odd, and keep the
// greater version of two copies: every release must map to an even, non-zero
// minor version, no two to the same pair, a later one to a greater pair.
TEST(Lv2Turtle, ReleasesMapToEvenNonZeroMinorVersionsInReleaseOrder)
{
    struct Case {
        const char* projectVersion;
        uint32_t minor;
        uint32_t micro;
    };
    const Case releases[] = {
        {"0.1.0", 2, 0},      {"0.499.9", 998, 9},
        {"1.0.0", 1000, 0},   {"1.0.1", 1000, 1},
        {"1.1.0", 1002, 0},   {"1.2.3", 1004, 3},
        {"1.499.0", 1998, 0}, {"2.0.0", 2000, 0},
        {"3.12.7", 3024, 7},  {"2147483.0.0", 2147483000, 0},
    };
    const Case* previous = nullptr;
    for (const Case& release : releases) {
        SCOPED_TRACE(release.projectVersion);
        Lv2Version version;
        ASSERT_TRUE(lv2VersionFor(release.projectVersion, version));
        EXPECT_EQ(version.minor, release.minor);
        EXPECT_EQ(version.micro, release.micro);
        EXPECT_EQ(version.minor % 2, 0u);
        EXPECT_NE(version.minor, 0u);
        if (previous != nullptr) {
            EXPECT_TRUE(version.minor > previous->minor ||
                        (version.minor == previous->minor && version.micro > previous->micro));
        }
        previous = &release;
    }
}

TEST(Lv2Turtle, VersionsWithoutAnLv2VersionAreRefused)
{
    const char* refused[] = {
        "",
        "1.0",
        "1.0.0.0",
        "1..0",
        "a.b.c",
        "1.0.x",
        "-1.0.0",
        " 1.0.0",
        "0.0.0",
        "0.0.5",        // no even, non-zero minor version
        "1.500.0",      // would be 2.0.0's
        "2147484.0.0",  // beyond what hosts read
    };
    for (const char* projectVersion : refused) {
        Lv2Version version;
        EXPECT_FALSE(lv2VersionFor(projectVersion, version)) << projectVersion;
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
