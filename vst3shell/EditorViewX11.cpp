// The editor's Linux part: the view embeds in an X11 window
// ("X11EmbedWindowID"), reads the UI description from the bundle's
// resources and runs its timers and the window's connection on the host's
// run loop.

#include "EditorView.h"
#include "HostRunLoop.h"
#include "PluginEditor.h"

#include "lib/platform/x11/X11Platform.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

namespace {

// Any address inside this module: the toolkit finds the bundle's resources
// from it.
void moduleAnchor() {}

}  // namespace

IPlugView* createEditorView(const char* descriptionFile, const PluginBase* kernel,
                            IGUIPluginConnector* guiConnector, EditController* controller)
{
    return new (std::nothrow) PluginEditor(descriptionFile, kernel, guiConnector, controller);
}

void releaseEditorPlatform() {}

PluginEditor::PluginEditor(const char* descriptionFile, const PluginBase* pluginKernel,
                           IGUIPluginConnector* connector, EditController* editController)
    : PluginGUI(descriptionFile, reinterpret_cast<const void*>(&moduleAnchor)),
      kernel(pluginKernel),
      guiConnector(connector),
      controller(editController)
{
}

const char* PluginEditor::nativePlatformType() { return kPlatformTypeX11EmbedWindowID; }

bool PluginEditor::canEmbedIn(void* parent, FIDString type)
{
    if (type == nullptr || std::strcmp(type, kPlatformTypeX11EmbedWindowID) != 0) return false;
    // The pointer carries the window id; X ids have 29 bits.
    const auto id = reinterpret_cast<uintptr_t>(parent);
    return id != 0 && id <= UINT32_MAX && VSTGUI::isX11Window(static_cast<uint32_t>(id));
}

VSTGUI::PlatformType PluginEditor::openPlatform(void* /*parent*/)
{
    HostRunLoop& runLoop = HostRunLoop::install();
    Linux::IRunLoop* offered = nullptr;
    hostRunLoop = nullptr;
    if (plugFrame &&
        plugFrame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&offered)) ==
            kResultOk &&
        offered) {
        hostRunLoop = offered;
        offered->release();  // the frame outlives the attachment
    }
    runLoop.useHostLoop(offered);
    VSTGUI::installX11Platform();
    return VSTGUI::PlatformType::kX11EmbedWindowID;
}

void PluginEditor::platformOpened() {}

void PluginEditor::closePlatform()
{
    if (hostRunLoop)
        HostRunLoop::install().forgetHostLoop(static_cast<Linux::IRunLoop*>(hostRunLoop));
    hostRunLoop = nullptr;
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
