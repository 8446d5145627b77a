#pragma once

// Helpers for tests that need an X server: the process's own Xvfb (started
// before the first test, stopped after the last; DISPLAY points at it), a
// connection and windows on it, pixels read back from a window, and child
// programs (xdotool, the viewer) run with an argument vector.

#include "lib/CBitmap.h"
#include "lib/CRect.h"

#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace x11_test {

// Starts `command` (searched on PATH); its standard output goes to
// `stdoutFd` when given. -1 when it cannot start.
pid_t spawn(const std::vector<std::string>& command, int stdoutFd = -1);
// Waits for `child` and gives its exit status, or -1 on a signal.
int waitForExit(pid_t child);
// True once `child` has exited (without blocking); `status` gets its status.
bool hasExited(pid_t child, int& status);

// A connection to the test display, playing the host: top-level windows,
// properties, geometry and pixels.
class XDisplay {
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    xcb_connection_t* connection() const { return conn; }
    uint32_t root() const { return screen->root; }
    // A mapped top-level window at (0, 0).
    uint32_t createTopLevel(uint16_t width, uint16_t height);
    // Sets the size of `window`, as a host does with its window when the
    // plug-in asks for another size.
    void resize(uint32_t window, uint16_t width, uint16_t height);
    std::vector<uint32_t> children(uint32_t window);
    std::vector<uint32_t> property32(uint32_t window, const char* name);
    VSTGUI::CRect geometry(uint32_t window);
    bool isViewable(uint32_t window);
    uint32_t inputFocus();
    // The window's pixels in 0xRRGGBB (alpha dropped).
    VSTGUI::PixelBuffer pixels(uint32_t window);
    // Waits until the server has handled every request sent so far.
    void sync();

private:
    xcb_connection_t* conn;
    xcb_screen_t* screen;
};

// xdotool with `arguments`, to the end.
bool xdotool(const std::vector<std::string>& arguments);

// Red over green summed over a 13 x 13 square around (x, y): the pedal's lit
// lamp glows red, so the sum jumps when it lights.
int redness(const VSTGUI::PixelBuffer& image, int x, int y);
// The entries of a folder; of /proc/self/fd, the process's open descriptors.
int entriesIn(const char* folder);

}  // namespace x11_test
