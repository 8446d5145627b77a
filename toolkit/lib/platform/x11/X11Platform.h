#pragma once

// Switches the toolkit from headless frames to X11 windows: after
// installX11Platform(), CFrame::open(window, kX11EmbedWindowID) embeds the
// frame in that X window, and CNewFileSelector runs a desktop dialog
// program. Frames opened with kOffscreen stay headless. The caller installs
// a run loop (setRunLoop) first: the host's, or a PollRunLoop.

#include <cstdint>

namespace VSTGUI {

void installX11Platform();
// Back to headless frames and no file dialog.
void uninstallX11Platform();

// Whether `window` is a window on the display DISPLAY names, now: asked of
// the X server on a connection opened for the question and closed before
// returning. False for 0, for an id of another kind of resource (a pixmap)
// and when there is no display.
bool isX11Window(uint32_t window);

}  // namespace VSTGUI
