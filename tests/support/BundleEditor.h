#pragma once

// What the tests of the bundle's editor share: the built bundle loaded with
// one instance initialised (BundleInstance), and an editor view held as a
// host holds it (EditorView). Both undo in their destructors whatever is
// still done, in the order a host must keep, so that a failed assertion
// mid-test leaves no view attached to a dead window or module.

#include "HostContext.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "RecordingComponentHandler.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <memory>
#include <string>

namespace TarrowTest {

// The bundle at a path loaded and its first class created and initialised,
// with a component handler that records what the controller tells the host.
class BundleInstance {
public:
    BundleInstance() = default;
    BundleInstance(const BundleInstance&) = delete;
    BundleInstance& operator=(const BundleInstance&) = delete;
    ~BundleInstance() { unload(); }

    // False, with `error` set, when the bundle does not load or the
    // instance cannot be made or initialised.
    bool load(const std::string& bundlePath, std::string& error)
    {
        pluginModule = TarrowHost::PluginModule::load(bundlePath, error);
        if (!pluginModule) return false;
        plugin = TarrowHost::PluginInstance::create(*pluginModule->factory(), 0, error);
        if (!plugin) return false;
        if (plugin->initialize(&hostContext) != Steinberg::kResultOk) {
            error = "initialize failed";
            return false;
        }
        plugin->controller()->setComponentHandler(&handler);
        return true;
    }
    // Terminates and destroys the instance; the module stays loaded.
    void destroyInstance()
    {
        if (plugin && plugin->controller()) plugin->controller()->setComponentHandler(nullptr);
        plugin.reset();
    }
    void unload()
    {
        destroyInstance();
        pluginModule.reset();
    }

    TarrowHost::PluginModule& module() const { return *pluginModule; }
    TarrowHost::PluginInstance& instance() const { return *plugin; }
    Steinberg::Vst::IEditController* controller() const { return plugin->controller(); }

    // Outlive the instance, which keeps pointers to both.
    TarrowHost::HostContext hostContext;
    TarrowHost::RecordingComponentHandler handler;

private:
    std::unique_ptr<TarrowHost::PluginModule> pluginModule;
    std::unique_ptr<TarrowHost::PluginInstance> plugin;
};

// One editor view of a controller: created with the host's IPlugFrame,
// attached to a parent window and removed, and closed (removed if still
// attached, its frame cleared, released) by close() or the destructor. The
// controller, the frame and the parent window must outlive the view.
class EditorView {
public:
    EditorView() = default;
    EditorView(const EditorView&) = delete;
    EditorView& operator=(const EditorView&) = delete;
    ~EditorView() { close(); }

    // Closes any view held, then creates the editor with `frame` (none
    // when null); false when the controller gives no editor or refuses the
    // frame.
    bool create(Steinberg::Vst::IEditController& controller, Steinberg::IPlugFrame* frame)
    {
        close();
        view = controller.createView(Steinberg::Vst::ViewType::kEditor);
        if (!view) return false;
        return !frame || view->setFrame(frame) == Steinberg::kResultOk;
    }
    Steinberg::tresult attach(void* parent, Steinberg::FIDString platformType)
    {
        const Steinberg::tresult result = view->attached(parent, platformType);
        attachedNow = result == Steinberg::kResultOk;
        return result;
    }
    Steinberg::tresult remove()
    {
        attachedNow = false;
        return view->removed();
    }
    // Hands the view over as it is (attached or not): the caller releases
    // it, as a host that lets go of an open editor does.
    Steinberg::IPlugView* take()
    {
        Steinberg::IPlugView* taken = view;
        view = nullptr;
        attachedNow = false;
        return taken;
    }
    void close()
    {
        if (!view) return;
        if (attachedNow) view->removed();
        view->setFrame(nullptr);
        view->release();
        view = nullptr;
        attachedNow = false;
    }

    Steinberg::IPlugView* get() const { return view; }
    Steinberg::IPlugView* operator->() const { return view; }
    bool isAttached() const { return attachedNow; }

private:
    Steinberg::IPlugView* view = nullptr;
    bool attachedNow = false;
};

}  // namespace TarrowTest
