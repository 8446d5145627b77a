// The UI module's one entry point, lv2ui_descriptor: the editor as an
// ui:X11UI for every plug-in URI of the bundle (the manifest says which).
// Every call takes the module's UI lock, since UIs opened without the
// host's idle call run their timers on the module's own thread.

#include "Lv2EditorUi.h"
#include "Lv2PortLayout.h"
#include "Lv2UiRunLoop.h"
#include "PluginBase.h"
#include "PluginRegistration.h"

#include <lv2/ui/ui.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

using Lv2Ui::Lv2EditorUi;

// Made when the host first asks for the descriptor (loading the library):
// the kernel whose parameter table every UI of the module reads, and the
// UI's URI.
struct UiModule {
    std::unique_ptr<PluginBase> kernel;
    std::string uri;
    LV2UI_Descriptor descriptor;
    UiModule();
};

const UiModule& uiModule();

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    try {
        std::lock_guard<std::recursive_mutex> lock(Lv2Ui::uiLock());
        std::unique_ptr<Lv2EditorUi> ui = Lv2EditorUi::open(
            *uiModule().kernel, pluginUri, bundlePath ? bundlePath : "", TARROW_LV2_UI_DESCRIPTION,
            write, controller, Lv2Ui::HostFeatures::read(features));
        if (!ui) return nullptr;
        if (widget) *widget = reinterpret_cast<LV2UI_Widget>(static_cast<uintptr_t>(ui->window()));
        return ui.release();
    } catch (...) {
        return nullptr;
    }
}

void cleanup(LV2UI_Handle handle)
{
    bool ownThread = false;
    {
        std::lock_guard<std::recursive_mutex> lock(Lv2Ui::uiLock());
        auto* ui = static_cast<Lv2EditorUi*>(handle);
        ownThread = !ui->usesHostIdle();
        delete ui;
    }
    // Outside the lock: the thread takes it to dispatch, and is joined here.
    if (ownThread) Lv2Ui::Lv2UiRunLoop::install().stopOwnThread();
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t bufferSize, uint32_t format,
               const void* buffer)
{
    std::lock_guard<std::recursive_mutex> lock(Lv2Ui::uiLock());
    static_cast<Lv2EditorUi*>(handle)->portEvent(port, bufferSize, format, buffer);
}

int idle(LV2UI_Handle)
{
    std::lock_guard<std::recursive_mutex> lock(Lv2Ui::uiLock());
    Lv2Ui::Lv2UiRunLoop::install().dispatch();
    return 0;
}

const void* extensionData(const char* uri)
{
    static const LV2UI_Idle_Interface idleInterface{&idle};
    if (uri && std::strcmp(uri, LV2_UI__idleInterface) == 0) return &idleInterface;
    return nullptr;
}

UiModule::UiModule()
    : kernel(pluginRegistration().createKernel()),
      uri(Lv2Shell::editorUiUri(pluginRegistration())),
      descriptor{uri.c_str(), &instantiate, &cleanup, &portEvent, &extensionData}
{
}

const UiModule& uiModule()
{
    static const UiModule module;
    return module;
}

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    try {
        return index == 0 ? &uiModule().descriptor : nullptr;
    } catch (...) {
        return nullptr;
    }
}
