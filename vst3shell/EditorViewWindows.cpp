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
#include <map>
#include <new>
#include <optional>
#include <string>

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

// The description of each name, parsed on the first opening and kept until
// the module goes (GUI thread only, as createView is): every later editor
// of the module, reopened or of another instance, then builds its views
// without parsing the document (a few megabytes of XML with the pictures
// in it) or decoding the pictures again, and all share one copy of them.
std::map<std::string, VSTGUI::SharedPointer<VSTGUI::UIDescription>>& parsedDescriptions()
{
    static auto* descriptions =
        new std::map<std::string, VSTGUI::SharedPointer<VSTGUI::UIDescription>>;
    return *descriptions;
}

// Null when the module has no such resource or it does not parse; a failure
// is not kept, so the next opening tries again.
VSTGUI::SharedPointer<VSTGUI::UIDescription> parsedDescription(const std::string& name)
{
    auto& descriptions = parsedDescriptions();
    auto found = descriptions.find(name);
    if (found != descriptions.end()) return found->second;
    const std::optional<std::string> content = readModuleResource(thisModule(), name);
    if (!content) return nullptr;
    auto description = VSTGUI::makeOwned<VSTGUI::UIDescription>(
        VSTGUI::MemoryContentProvider(content->data(), content->size()));
    if (!description->parse()) return nullptr;
    descriptions.emplace(name, description);
    return description;
}

// The range a host's content scale may take, for the DPI's scale too.
double contentScaleOfWindowDpi(double dpiScale) { return std::clamp(dpiScale, 1., 4.); }

}  // namespace

IPlugView* createEditorView(const char* descriptionFile, const PluginBase* kernel,
                            IGUIPluginConnector* guiConnector, EditController* controller)
{
    return new (std::nothrow) PluginEditor(descriptionFile, kernel, guiConnector, controller);
}

void releaseEditorPlatform()
{
    parsedDescriptions().clear();
    VSTGUI::shutdownWin32Platform();
}

PluginEditor::PluginEditor(const char* descriptionFile, const PluginBase* pluginKernel,
                           IGUIPluginConnector* connector, EditController* editController)
    : PluginGUI(descriptionFile ? descriptionFile : "",
                parsedDescription(descriptionFile ? descriptionFile : "")),
      kernel(pluginKernel),
      guiConnector(connector),
      controller(editController)
{
}

const char* PluginEditor::nativePlatformType() { return kPlatformTypeHWND; }

bool PluginEditor::canEmbedIn(void* parent, FIDString type)
{
    return type && std::strcmp(type, kPlatformTypeHWND) == 0 &&
           IsWindow(static_cast<HWND>(parent)) != FALSE;
}

VSTGUI::PlatformType PluginEditor::openPlatform(void* parent)
{
    VSTGUI::installWin32Platform();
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
