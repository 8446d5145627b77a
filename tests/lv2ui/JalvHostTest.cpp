// The bundle's LV2 UI in a real host: Debian's jalv (GTK front end) on a
// JACK server with the dummy driver, both started and stopped here, on the
// test's Xvfb. jalv finds the UI through the manifest, embeds it through
// suil and reports the plug-in's port values when it saves its state (File,
// Save), which is how the test reads back what the UI wrote.

#include "XvfbEnvironment.h"

#include "lib/platform/cairo/CairoPng.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

const std::string kStereoUri = "https://www.brightmosslabs.com/plugins/tarrowind/stereo";
constexpr int kWidth = 741, kHeight = 700;
constexpr int kLampX = 366, kLampY = 78;
constexpr int kFootSwitchX = 366, kFootSwitchY = 530;
// jalv's menu bar above the editor: "File" and its first entry, "Save".
constexpr int kFileMenuX = 15, kFileMenuY = 12, kSaveEntryX = 30, kSaveEntryY = 38;

bool onPath(const char* program)
{
    const std::string command = std::string("command -v ") + program + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

int differingPixels(const VSTGUI::PixelBuffer& a, const VSTGUI::PixelBuffer& b)
{
    if (a.pixels.size() != b.pixels.size()) return -1;
    int count = 0;
    for (size_t index = 0; index < a.pixels.size(); ++index)
        count += a.pixels[index] != b.pixels[index];
    return count;
}

void stop(pid_t& child)
{
    if (child <= 0) return;
    kill(child, SIGTERM);
    int status = 0;
    for (int waited = 0; waited < 3000 && !x11_test::hasExited(child, status); waited += 20)
        usleep(20000);
    if (!x11_test::hasExited(child, status)) {
        kill(child, SIGKILL);
        x11_test::waitForExit(child);
    }
    child = -1;
}

class JalvHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
#if defined(TARROW_SANITIZED_BUILD)
        // Debian's jalv carries no sanitizer runtime, so it cannot load a
        // sanitizer build's libraries; the optimised tree runs this.
        GTEST_SKIP() << "jalv cannot load a sanitizer build's libraries";
#endif
        if (!onPath("jalv.gtk3") || !onPath("jackd"))
            GTEST_SKIP() << "jalv.gtk3 or jackd missing (scripts/install-deps.sh installs them)";
        folder = fs::temp_directory_path() / ("tarrow-jalv-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "lv2");
        // Only this bundle on the LV2 path, so the host sees no other build.
        fs::create_directory_symlink(TARROW_LV2_BUNDLE_PATH, folder / "lv2" / "Tarrow.lv2");
        setenv("LV2_PATH", (folder / "lv2").c_str(), 1);
        // A server of the test's own, never one started behind its back.
        const std::string server = "tarrow-test-" + std::to_string(getpid());
        setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
        setenv("HOME", folder.c_str(), 1);
        // The server's reports of late cycles (the machine is busy with
        // builds) are no news here.
        quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        jackd = x11_test::spawn(
            {"jackd", "--no-realtime", "-n", server, "-d", "dummy", "-r", "48000", "-p", "1024"},
            quiet);
        ASSERT_GT(jackd, 0);
        ASSERT_TRUE(startJalv()) << "jalv did not show the editor";
    }
    void TearDown() override
    {
        stop(jalv);
        stop(jackd);
        if (quiet >= 0) close(quiet);
        if (!folder.empty()) fs::remove_all(folder);
    }

    // jalv until its window holds the editor; the server may still be
    // starting, so a jalv that gives up is started again.
    bool startJalv()
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            usleep(300000);
            jalv = x11_test::spawn({"jalv.gtk3", kStereoUri});
            if (jalv <= 0) return false;
            for (int waited = 0; waited < 8000; waited += 50) {
                int status = 0;
                if (x11_test::hasExited(jalv, status)) {
                    jalv = -1;
                    break;
                }
                if (findEditor() && display.isViewable(editor)) return true;
                usleep(50000);
            }
            if (jalv > 0) return false;
        }
        return false;
    }
    // The editor's window: the childless 741 x 700 window inside jalv's
    // top-level window.
    bool findEditor()
    {
        display.sync();
        for (uint32_t top : display.children(display.root())) {
            if (uint32_t found = findLeaf(top)) {
                topLevel = top;
                editor = found;
                return true;
            }
        }
        return false;
    }
    uint32_t findLeaf(uint32_t window)
    {
        for (uint32_t child : display.children(window)) {
            const VSTGUI::CRect size = display.geometry(child);
            const auto grandchildren = display.children(child);
            if (grandchildren.empty() && size.getWidth() == kWidth && size.getHeight() == kHeight)
                return child;
            if (uint32_t found = findLeaf(child)) return found;
        }
        return 0;
    }
    void settle(int milliseconds = 400)
    {
        display.sync();
        usleep(static_cast<useconds_t>(milliseconds) * 1000);
        display.sync();
    }
    bool at(int x, int y, const std::vector<std::string>& actions)
    {
        std::vector<std::string> arguments{"mousemove", "--window", std::to_string(editor),
                                           std::to_string(x), std::to_string(y)};
        arguments.insert(arguments.end(), actions.begin(), actions.end());
        return x11_test::xdotool(arguments);
    }
    // The plug-in's port values as jalv saves them (File, Save), by symbol.
    std::optional<double> savedValue(const std::string& symbol)
    {
        // First letters differ, so the dialog's completion never offers an
        // earlier folder for the one typed.
        const fs::path state =
            folder / (std::string(1, static_cast<char>('a' + saves++)) + "-state");
        if (!x11_test::xdotool({"mousemove", "--window", std::to_string(topLevel),
                                std::to_string(kFileMenuX), std::to_string(kFileMenuY), "click",
                                "1", "sleep", "0.5", "mousemove", std::to_string(kSaveEntryX),
                                std::to_string(kSaveEntryY), "click", "1"}))
            return std::nullopt;
        if (!x11_test::xdotool({"search", "--sync", "--onlyvisible", "--name", "Save State",
                                "windowfocus", "%1", "sleep", "0.3", "type", "--delay", "10",
                                state.string()}))
            return std::nullopt;
        // The completion the dialog offers while typing would take a Return
        // sent at once.
        usleep(500000);
        if (!x11_test::xdotool({"key", "Return"})) return std::nullopt;
        const fs::path file = state / "state.ttl";
        for (int waited = 0; waited < 5000 && !fs::exists(file); waited += 50) usleep(50000);
        settle(200);
        std::ifstream stream(file);
        std::stringstream text;
        text << stream.rdbuf();
        const std::string content = text.str();
        std::smatch match;
        const std::regex value("lv2:symbol \"" + symbol + "\" ;\\s*pset:value ([-+0-9.eE]+)");
        if (!std::regex_search(content, match, value)) return std::nullopt;
        return std::stod(match[1]);
    }

    x11_test::XDisplay display;
    fs::path folder;
    int quiet = -1;
    pid_t jackd = -1;
    pid_t jalv = -1;
    uint32_t topLevel = 0;
    uint32_t editor = 0;
    int saves = 0;
};

TEST_F(JalvHostTest, ShowsThePedalAndDrivesThePlugInThroughJalv)
{
    settle();
    const VSTGUI::PixelBuffer main = display.pixels(editor);
    ASSERT_FALSE(main.empty());
    EXPECT_GT(std::set<uint32_t>(main.pixels.begin(), main.pixels.end()).size(), 200u)
        << "the window is blank, not the pedal";
    EXPECT_EQ(savedValue("offon"), 0.0);

    // The foot switch turns the effect on: the port, read back through
    // jalv, and the lamp.
    ASSERT_TRUE(at(kFootSwitchX, kFootSwitchY, {"click", "1"}));
    settle();
    const VSTGUI::PixelBuffer lit = display.pixels(editor);
    EXPECT_GT(x11_test::redness(lit, kLampX, kLampY),
              x11_test::redness(main, kLampX, kLampY) + 2000)
        << "the lamp did not light";
    // jalv's window with the editor in it, for the README.
    VSTGUI::PixelBuffer window = display.pixels(topLevel);
    for (uint32_t& pixel : window.pixels) pixel |= 0xff000000u;  // the window is opaque
    fs::create_directories(TARROW_TEST_ARTEFACTS);
    EXPECT_TRUE(
        VSTGUI::encodePngFile(window, std::string(TARROW_TEST_ARTEFACTS) + "/lv2-jalv.png"));
    EXPECT_EQ(savedValue("offon"), 1.0);

    // A knob drag moves Rev Time (the knob is linear, upwards is more).
    const std::optional<double> revTime = savedValue("revtime");
    ASSERT_TRUE(revTime.has_value());
    ASSERT_TRUE(at(278, 145, {"mousedown", "1", "sleep", "0.1"}));
    ASSERT_TRUE(at(278, 95, {"sleep", "0.1"}));
    ASSERT_TRUE(at(278, 45, {"sleep", "0.1", "mouseup", "1"}));
    settle();
    const std::optional<double> dragged = savedValue("revtime");
    ASSERT_TRUE(dragged.has_value());
    EXPECT_GT(*dragged, *revTime);

    // The segment switch pages Options and About, and back to Main.
    VSTGUI::PixelBuffer previous = display.pixels(editor);
    for (int page : {1, 2, 0}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(at(220 + 250 * (2 * page + 1) / 6, 690, {"click", "1"}));
        settle();
        const VSTGUI::PixelBuffer shown = display.pixels(editor);
        EXPECT_GT(differingPixels(previous, shown), 10000) << "the page did not change";
        EXPECT_EQ(savedValue("view"), static_cast<double>(page));
        previous = shown;
    }
}

}  // namespace
