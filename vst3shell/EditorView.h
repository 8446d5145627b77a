#pragma once

// The platform seam between the shell and its editor: createView asks here
// for the view of the platform the module was built for. Linux has the X11
// editor (EditorViewX11.cpp); Windows has none yet (EditorViewWindows.cpp).

#include "GUIInterfaces.h"

#include "pluginterfaces/gui/iplugview.h"

class PluginBase;

namespace Steinberg {
namespace Vst {

class EditController;

namespace PluginShell {

// A new editor view (one reference, the caller's) drawn from the UI
// description `descriptionFile` (a file name among the bundle's resources),
// or none when the platform has no editor or memory ran out; the host then
// shows its generic parameter view. No argument is owned; the shell outlives
// its views.
IPlugView* createEditorView(const char* descriptionFile, PluginBase* kernel,
                            IGUIPluginConnector* guiConnector, EditController* controller);

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
