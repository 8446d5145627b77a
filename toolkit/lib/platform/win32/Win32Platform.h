#pragma once

// Switches the toolkit to Windows windows: after installWin32Platform(),
// CFrame::open(hwnd, kHWND) opens the frame as a child window of that HWND,
// timers run on the GUI thread's message loop (Win32RunLoop) and
// CNewFileSelector runs the system's common item dialog. Frames opened with
// kOffscreen stay headless. Installing again changes nothing.
//
// A module that links the toolkit calls shutdownWin32Platform() when it is
// about to be unloaded (a plug-in's ExitDll), after its last frame closed.

namespace VSTGUI {

void installWin32Platform();
// Back to headless frames, no run loop and no file dialog.
void uninstallWin32Platform();
// Uninstalls, unregisters the module's window classes and releases the
// Direct2D, DirectWrite and WIC factories. True when every window class
// could be unregistered (none has a window left).
bool shutdownWin32Platform();

}  // namespace VSTGUI
