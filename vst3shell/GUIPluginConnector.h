#pragma once

// The editor's one channel to the kernel and the host, one per plug-in
// instance (created by VST3Plugin::initialize, deleted by terminate) and
// shared by every editor the host opens. A user edit reaches the kernel's
// editorParameterChanged hook (through the runner), the controller's
// parameter object (and through it the kernel's value) and the host, inside
// the begin/end gesture the GUI brackets it with.
//
// Custom views are handed to the kernel wrapped (CustomViewController), one
// wrapper per view name for the instance's lifetime, so the kernel never
// holds a pointer to a view the GUI destroyed: closing the editor empties
// every wrapper first.
//
// Main (user-interface) thread only.

#include "GUIInterfaces.h"

#include <map>
#include <memory>
#include <string>

class PluginRunner;

namespace Steinberg {
namespace Vst {

class EditController;

namespace PluginShell {

class GUIPluginConnector final : public IGUIPluginConnector {
public:
    // Neither is owned; either may be none.
    GUIPluginConnector(PluginRunner* pluginRunner, EditController* controller)
        : runner(pluginRunner), shell(controller)
    {
    }
    GUIPluginConnector(const GUIPluginConnector&) = delete;
    GUIPluginConnector& operator=(const GUIPluginConnector&) = delete;

    bool attachCustomView(std::string name, ICustomView* view) override;
    bool detachCustomView(ICustomView* view) override;
    bool notifyEditorOpened() override;
    bool notifyEditorClosing() override;
    bool notifyEditorTick() override;
    // A NaN normalized value is dropped; others are kept in 0..1 for the host.
    void reportControlChange(uint32_t controlId, double actualValue,
                             double normalizedValue) override;
    double queryNormalizedValue(uint32_t controlId) override;
    double queryActualValue(uint32_t controlId) override;
    // Passed to the host for the ids it has a parameter for.
    void beginEditGesture(uint32_t controlId) override;
    void endEditGesture(uint32_t controlId) override;

    // The wrapper of a view name, or none (for tests and kernels).
    CustomViewController* findCustomView(const std::string& name) const;

private:
    bool sendToKernel(uint32_t kind, void* data = nullptr, std::string text = {});

    PluginRunner* runner;
    EditController* shell;
    std::map<std::string, std::unique_ptr<CustomViewController>> customViews;
};

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
