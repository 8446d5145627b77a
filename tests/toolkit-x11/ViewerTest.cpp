// The description viewer, end to end: a separate process showing a
// description, driven by xdotool, its control changes read from its output.

#include "PedalDescription.h"
#include "XvfbEnvironment.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace x11_test;

namespace {

// Keeps the low 24 bits, the form XDisplay::pixels returns, so a colour compares with a read pixel
// whatever its alpha byte holds.
uint32_t rgb(const VSTGUI::CColor& c) { return toolkit_test::argb(c) & 0xffffffu; }

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Named by process id, so test programs running at the same time write to separate
        // folders.
        folder = std::filesystem::temp_directory_path() /
                 ("uidesc-viewer-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        description = (folder / "pedal.uidesc").string();
        std::ofstream(description) << toolkit_test::pedalDescription();

        int output[2];
        // The read end is close-on-exec so the viewer does not inherit it; the write end reaches
        // the viewer's stdout through spawn's dup2, whose copy does not carry the flag.
        ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
        viewer = spawn({UIDESC_VIEWER_PATH, description}, output[1]);
        // Closing the parent's write end lets a read see end of file once the viewer exits, so
        // nextLine then returns empty instead of waiting.
        close(output[1]);
        fromViewer = output[0];
        ASSERT_GT(viewer, 0);
        // The viewer's first line must be "ready <top> <frame>"; the frame window id is kept as
        // text for xdotool's --window and as a number for pixel reads.
        std::string ready = nextLine();
        unsigned top = 0, frame = 0;
        ASSERT_EQ(std::sscanf(ready.c_str(), "ready %u %u", &top, &frame), 2) << ready;
        frameWindow = std::to_string(frame);
        frameId = frame;
        // Start with the pointer away from the window, as a user's would be.
        ASSERT_TRUE(xdotool({"mousemove", "600", "450"}));
    }

    void TearDown() override
    {
        if (viewer > 0) {
            kill(viewer, SIGTERM);
            // waitForExit gives -1 when the process died by the signal, so this passes only when
            // the viewer handles SIGTERM and exits with 0.
            EXPECT_EQ(waitForExit(viewer), 0) << "the viewer ends cleanly on SIGTERM";
        }
        if (fromViewer >= 0) close(fromViewer);
        std::filesystem::remove_all(folder);
    }

    // The next line the viewer prints, or empty after two seconds of silence.
    std::string nextLine()
    {
        for (;;) {
            // Whatever followed the last newline stays in buffered for the next call.
            if (auto end = buffered.find('\n'); end != std::string::npos) {
                std::string line = buffered.substr(0, end);
                buffered.erase(0, end + 1);
                return line;
            }
            pollfd wait{fromViewer, POLLIN, 0};
            char chunk[256];
            ssize_t count = 0;
            // Two seconds is the limit for each read, not for the whole line; end of file or a
            // read error also gives empty.
            if (poll(&wait, 1, 2000) <= 0 || (count = read(fromViewer, chunk, sizeof chunk)) <= 0)
                return {};
            buffered.append(chunk, static_cast<size_t>(count));
        }
    }
    // The value lines of `tag` printed until silence.
    std::vector<std::string> valueLines(int tag)
    {
        std::vector<std::string> lines;
        const std::string prefix = "value " + std::to_string(tag) + " ";
        // Reads until two seconds pass with no output, so every call takes at least that long, and
        // lines for other tags are dropped. For tag 39, "value 39 1 " gives "1 ".
        for (std::string line = nextLine(); !line.empty(); line = nextLine())
            if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
        return lines;
    }
    uint32_t pixel(int32_t x, int32_t y)
    {
        // A fresh connection for each read, dropped again on return.
        XDisplay display;
        return display.pixels(frameId).at(x, y);
    }

    std::filesystem::path folder;
    std::string description;
    pid_t viewer = -1;
    int fromViewer = -1;
    std::string buffered;
    std::string frameWindow;
    uint32_t frameId = 0;
};

TEST_F(ViewerTest, ShowsTheDescriptionAndTogglesTheOnOffButton)
{
    EXPECT_EQ(pixel(20, 17), rgb(toolkit_test::kLampOff));
    EXPECT_EQ(pixel(60, 150), rgb(toolkit_test::kPageMain));

    ASSERT_TRUE(xdotool({"mousemove", "--window", frameWindow, "20", "17", "click", "1"}));
    EXPECT_EQ(valueLines(39), std::vector<std::string>{"1 "});
    EXPECT_EQ(pixel(20, 17), rgb(toolkit_test::kLampOn));
}

TEST_F(ViewerTest, DraggingTheKnobMovesItsValue)
{
    // Drags up from y 30 to y 5 in two moves, so the viewer may print several values; only the
    // last is compared.
    ASSERT_TRUE(xdotool({"mousemove", "--window", frameWindow, "110", "30", "mousedown", "1",
                         "mousemove", "--window", frameWindow, "110", "20", "mousemove", "--window",
                         frameWindow, "110", "5", "mouseup", "1"}));
    std::vector<std::string> up = valueLines(1);
    ASSERT_FALSE(up.empty());
    const double raised = std::stod(up.back());
    ASSERT_TRUE(xdotool({"mousemove", "--window", frameWindow, "110", "30", "mousedown", "1",
                         "mousemove", "--window", frameWindow, "110", "40", "mousemove", "--window",
                         frameWindow, "110", "60", "mouseup", "1"}));
    std::vector<std::string> down = valueLines(1);
    ASSERT_FALSE(down.empty());
    // The downward drag from the same start must end lower than the upward one did.
    EXPECT_LT(std::stod(down.back()), raised);
}

TEST_F(ViewerTest, TextTypedIntoATextFieldIsTakenOnEnter)
{
    ASSERT_TRUE(xdotool({"mousemove", "--window", frameWindow, "120", "67", "click", "1"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "20", "1.25 s"}));
    // valueLines waits out two seconds of silence, so this also gives the typed text time to
    // arrive.
    EXPECT_TRUE(valueLines(1).empty()) << "nothing is taken before Enter";
    ASSERT_TRUE(xdotool({"key", "Return"}));
    std::vector<std::string> taken = valueLines(1);
    ASSERT_EQ(taken.size(), 1u);
    // Keeps what follows the first space; with no space find gives npos, which plus one wraps to 0
    // and keeps the whole line.
    EXPECT_EQ(taken[0].substr(taken[0].find(' ') + 1), "1.25 s");
}

}  // namespace
