#pragma once

// Switches the toolkit from headless frames to X11 windows: after
// installX11Platform(), CFrame::open(window, kX11EmbedWindowID) embeds the
// frame in that X window, and CNewFileSelector runs a desktop dialog
// program. Frames opened with kOffscreen stay headless. The caller installs
// a run loop (setRunLoop) first: the host's, or a PollRunLoop.

namespace VSTGUI {

void installX11Platform();
// Back to headless frames and no file dialog.
void uninstallX11Platform();

}  // namespace VSTGUI
