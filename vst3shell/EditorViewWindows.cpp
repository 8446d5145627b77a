// The editor's Windows part: the view opens as a child window of the host's
// HWND ("HWND" only), reads the UI description from the module's "DATA"
// resource, and runs its timers on the GUI thread's message loop. Without
// a content scale from the host, the window's DPI scales the editor (and
// rescales it when the window moves to a screen of another DPI).

#include "EditorView.h"
#include "ModuleResource.h"
#include "PluginEditor.h"

#include "lib/platform/win32/Win32Frame.h"
#include "lib/platform/win32/Win32Platform.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

namespace {

// The module this code is linked into (the plug-in's DLL): its resources
// hold the description.
void* thisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

// The range a host's content scale may take, for the DPI's scale too.
double contentScaleOfWindowDpi(double dpiScale) { return std::clamp(dpiScale, 1., 4.); }

}  // namespace

IPlugView* createEditorView(const char* descriptionFile, PluginBase* kernel,
                            IGUIPluginConnector* guiConnector, EditController* controller)
{
    return new (std::nothrow) PluginEditor(descriptionFile, kernel, guiConnector, controller);
}

void releaseEditorPlatform() { VSTGUI::shutdownWin32Platform(); }

PluginEditor::PluginEditor(const char* descriptionFile, PluginBase* pluginKernel,
                           IGUIPluginConnector* connector, EditController* editController)
    : PluginGUI(descriptionFile ? descriptionFile : "",
                readModuleResource(thisModule(), descriptionFile ? descriptionFile : "")),
      kernel(pluginKernel),
      guiConnector(connector),
      controller(editController)
{
}

const char* PluginEditor::nativePlatformType() { return kPlatformTypeHWND; }

bool PluginEditor::acceptsParentType(FIDString type)
{
    return type && std::strcmp(type, kPlatformTypeHWND) == 0;
}

VSTGUI::PlatformType PluginEditor::openPlatform(void* parent)
{
    VSTGUI::installWin32Platform();
    if (!parent) return VSTGUI::PlatformType::kOffscreen;
    // The size asked for on opening already has the screen's scale in it.
    if (!hasHostContentScale())
        setContentScale(
            contentScaleOfWindowDpi(VSTGUI::dpiScaleOfWindow(static_cast<HWND>(parent))));
    return VSTGUI::PlatformType::kHWND;
}

void PluginEditor::platformOpened()
{
    VSTGUI::Win32PlatformFrame* window = VSTGUI::getWin32Frame(getFrame());
    if (!window) return;
    // The frame, and the handler with it, goes before the editor does.
    window->setDpiChangedHandler([this](double dpiScale) {
        const double scale = contentScaleOfWindowDpi(dpiScale);
        if (!hasHostContentScale() && scale != getContentScale()) setContentScale(scale);
    });
}

void PluginEditor::closePlatform() {}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
