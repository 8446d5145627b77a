/*
 * Runs the tests against their own Xvfb server and gives them small tools: spawning and reaping
 * processes, driving xdotool, and an xcb connection that queries windows. A global gtest
 * environment forks Xvfb before any test, reads the display number it picks and sets DISPLAY, so
 * every later XDisplay and every spawned process connects to that server. XDisplay queries are
 * blocking round trips whose replies are freed through Reply, and a failed query comes back empty
 * or zero rather than throwing.
 */
#include "XvfbEnvironment.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

extern char** environ;

namespace x11_test {

pid_t spawn(const std::vector<std::string>& command, int stdoutFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With a negative stdoutFd the child keeps this process's stdout.
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    std::vector<char*> argv;
    // argv borrows the strings' buffers, which outlive the spawn call; posix_spawnp searches PATH
    // for the first word.
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    int result = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // -1 when the spawn fails; the child's pid otherwise, to be reaped with waitForExit or
    // hasExited.
    return result == 0 ? child : -1;
}

int waitForExit(pid_t child)
{
    int status = 0;
    // Retries when a signal interrupts the wait; returns the exit code, or -1 when the child died
    // by a signal or waiting failed.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool hasExited(pid_t child, int& status)
{
    int raw = 0;
    // Does not block: returns false while the child still runs or when waitpid fails, and sets
    // status only when it returns true.
    if (waitpid(child, &raw, WNOHANG) != child) return false;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return true;
}

bool xdotool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    pid_t child = spawn(command);
    // Blocks until xdotool finishes; true only when it started and exited with 0.
    return child > 0 && waitForExit(child) == 0;
}

namespace {

template <class T>
struct Freed {
    // xcb allocates each reply with malloc and leaves freeing it to the caller.
    void operator()(T* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Freed<T>>;

// Starts Xvfb on a display it picks itself and points DISPLAY at it.
// Tests whose windows are larger than the default screen choose another.
#ifndef TARROW_XVFB_SCREEN
#define TARROW_XVFB_SCREEN "640x480x24"
#endif

class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        int displayPipe[2];
        ASSERT_EQ(pipe(displayPipe), 0);
        // Only the read end is close-on-exec; the write end must survive exec, since Xvfb writes
        // its display number to it.
        fcntl(displayPipe[0], F_SETFD, FD_CLOEXEC);
        server = fork();
        if (server == 0) {
            // The server goes with the test process, even when that is killed.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            int quiet = open("/dev/null", O_WRONLY);
            // Xvfb's messages go to /dev/null rather than the test output.
            dup2(quiet, STDERR_FILENO);
            const std::string fd = std::to_string(displayPipe[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", TARROW_XVFB_SCREEN,
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            // Reached only when exec fails; the pipe then closes with no number written.
            _exit(127);
        }
        // The parent drops its write end so a read sees end of file if Xvfb exits before
        // reporting.
        close(displayPipe[1]);
        ASSERT_GT(server, 0) << "Xvfb is not installed (scripts/install-deps.sh installs it)";
        std::string display;
        pollfd wait{displayPipe[0], POLLIN, 0};
        char c;
        // -displayfd writes the chosen display number followed by a newline; each byte may take up
        // to ten seconds to arrive.
        while (poll(&wait, 1, 10'000) > 0 && read(displayPipe[0], &c, 1) == 1 && c != '\n')
            display += c;
        close(displayPipe[0]);
        ASSERT_FALSE(display.empty()) << "Xvfb did not report its display";
        // Set before any test, so every XDisplay and every spawned process connects to this
        // server.
        setenv("DISPLAY", (":" + display).c_str(), 1);
    }

    void TearDown() override
    {
        if (server <= 0) return;
        kill(server, SIGTERM);
        waitForExit(server);
    }

private:
    pid_t server = -1;
};

// gtest takes ownership of the environment and runs its SetUp before the first test.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace

XDisplay::XDisplay()
{
    // nullptr takes the display from DISPLAY; the first screen supplies the root window, visual
    // and white pixel.
    conn = xcb_connect(nullptr, nullptr);
    screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
}

XDisplay::~XDisplay() { xcb_disconnect(conn); }

uint32_t XDisplay::createTopLevel(uint16_t width, uint16_t height)
{
    uint32_t window = xcb_generate_id(conn);
    const uint32_t values[] = {screen->white_pixel};
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      values);
    xcb_map_window(conn, window);
    // Synced so the creation and map requests are processed before the id is used.
    sync();
    return window;
}

void XDisplay::resize(uint32_t window, uint16_t width, uint16_t height)
{
    const uint32_t extent[] = {width, height};
    xcb_configure_window(conn, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, extent);
    sync();
}

std::vector<uint32_t> XDisplay::children(uint32_t window)
{
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(conn, xcb_query_tree(conn, window), nullptr));
    // Empty when the query fails, for instance for a window that no longer exists.
    if (!tree) return {};
    xcb_window_t* list = xcb_query_tree_children(tree.get());
    return {list, list + xcb_query_tree_children_length(tree.get())};
}

std::vector<uint32_t> XDisplay::property32(uint32_t window, const char* name)
{
    Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) return {};
    Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr));
    // A missing property has format 0 and so also gives an empty result.
    if (!property || property->format != 32) return {};
    auto* values = static_cast<uint32_t*>(xcb_get_property_value(property.get()));
    // The value length is in bytes here; the 8 bytes of a two-value _XEMBED_INFO give 2 entries.
    return {values, values + xcb_get_property_value_length(property.get()) / 4};
}

VSTGUI::CRect XDisplay::geometry(uint32_t window)
{
    Reply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr));
    if (!reply) return {};
    // Position relative to the parent plus size: a 220 by 120 window at 0,0 gives CRect(0, 0, 220,
    // 120); a failed query gives an empty rect.
    return VSTGUI::CRect(reply->x, reply->y, reply->x + reply->width, reply->y + reply->height);
}

bool XDisplay::isViewable(uint32_t window)
{
    Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

uint32_t XDisplay::inputFocus()
{
    Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
    return reply ? reply->focus : 0;
}

VSTGUI::PixelBuffer XDisplay::pixels(uint32_t window)
{
    VSTGUI::PixelBuffer image;
    VSTGUI::CRect size = geometry(window);
    auto width = static_cast<uint16_t>(size.getWidth()),
         height = static_cast<uint16_t>(size.getHeight());
    Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        conn, xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u),
        nullptr));
    // Empty when the read fails or returns fewer than 4 bytes for each pixel.
    if (!reply || xcb_get_image_data_length(reply.get()) < width * height * 4) return image;
    image.width = width;
    image.height = height;
    const uint8_t* data = xcb_get_image_data(reply.get());
    image.pixels.resize(size_t{width} * height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, data + i * 4, 4);
        // Each 4-byte pixel is taken in host byte order and its top byte dropped, matching the
        // 24-bit colours the tests compare against.
        image.pixels[i] = pixel & 0xffffffu;
    }
    return image;
}

void XDisplay::sync()
{
    // The reply is waited for and discarded: a round trip after which the server has processed
    // every earlier request of this connection.
    Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

int redness(const VSTGUI::PixelBuffer& image, int x, int y)
{
    int total = 0;
    // Sums red minus green over the 13 by 13 square centred on (x, y); a square of pure red gives
    // 169 times 255 = 43095, pure green the negative of that.
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
            const uint32_t p = image.at(x + dx, y + dy);
            total += static_cast<int>((p >> 16) & 0xff) - static_cast<int>((p >> 8) & 0xff);
        }
    return total;
}

int entriesIn(const char* folder)
{
    int count = 0;
    if (DIR* listing = opendir(folder)) {
        while (readdir(listing)) ++count;
        closedir(listing);
    }
    return count;
}

}  // namespace x11_test
