#pragma once

// The platform seam between the shell and its editor: createView asks here
// for the view of the platform the module was built for: the X11 editor on
// Linux (EditorViewX11.cpp), the HWND editor on Windows
// (EditorViewWindows.cpp).

#include "GUIInterfaces.h"

#include "pluginterfaces/gui/iplugview.h"

class PluginBase;

namespace Steinberg {
namespace Vst {

class EditController;

namespace PluginShell {

// A new editor view (one reference, the caller's) drawn from the UI
// description `descriptionFile` (a file among the bundle's resources on
// Linux, the module's "DATA" resource of that name on Windows), or none when
// memory ran out; the host then shows its generic parameter view. No
// argument is owned; the shell outlives its views.
IPlugView* createEditorView(const char* descriptionFile, const PluginBase* kernel,
                            IGUIPluginConnector* guiConnector, EditController* controller);

// Releases what the editors' window system keeps for the module (window
// classes, drawing factories). Called when the module is about to be
// unloaded, after every view is gone.
void releaseEditorPlatform();

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
