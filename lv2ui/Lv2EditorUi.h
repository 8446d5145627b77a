#pragma once

// One LV2 UI instance: the editor (PluginGUI) opened in the host's
// ui:parent window as a child window, talking to the plug-in only through
// its ports. A user edit goes to the host as write_function on the port of
// the control's parameter (the port layout the DSP library uses), between
// ui:touch grab and release when the host offers ui:touch; a port_event
// from the host moves the controls of that port. The editor's own
// parameters (the page switch, "Scale GUI") are ports like the others; a
// size change resizes the window and tells the host through ui:resize.
// The host's ui:scaleFactor option (1..4) multiplies the size setting.
//
// Timers and the window's events run from the host's idle call when the
// host offers ui:idleInterface, else from the module's own thread
// (Lv2UiRunLoop). Construction opens the editor; destruction closes it.
//
// Threads: the host's UI thread; the caller holds uiLock().

#include "GUIInterfaces.h"
#include "Lv2PortLayout.h"
#include "PluginGUI.h"

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <memory>
#include <string>
#include <vector>

class PluginBase;

namespace Lv2Ui {

// What the host handed to instantiate, read from its features.
struct HostFeatures {
    void* parent = nullptr;  // the X window to open in (ui:parent)
    const LV2UI_Resize* resize = nullptr;
    const LV2UI_Touch* touch = nullptr;
    bool idleCalls = false;    // the host calls the idle interface
    double scaleFactor = 0.0;  // 0: none given, or not in 1..4

    static HostFeatures read(const LV2_Feature* const* features);
};

class Lv2EditorUi final : public VSTGUI::PluginGUI,
                          public IGUIWindowFrame,
                          public IGUIPluginConnector {
public:
    static constexpr const char* kTopTemplate = "Editor";

    // The UI of the plug-in `pluginUri` of `kernel` (the module's, kept for
    // its parameter table; it outlives the UI), open in `host.parent`; none when
    // the URI is not one of the module's plug-ins, there is no parent, or
    // the editor cannot be opened there. The UI description is the file
    // `descriptionName` in `descriptionFolder` (the bundle's folder).
    static std::unique_ptr<Lv2EditorUi> open(const PluginBase& kernel, const char* pluginUri,
                                             const std::string& descriptionFolder,
                                             const std::string& descriptionName,
                                             LV2UI_Write_Function write,
                                             LV2UI_Controller controller, const HostFeatures& host);
    ~Lv2EditorUi() override;

    // The X window of the editor, for the host's LV2UI_Widget.
    uint32_t window() const;
    bool usesHostIdle() const { return host.idleCalls; }

    // A control port's value from the host (format 0, one float); other
    // ports and formats are ignored.
    void portEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);

    // --- IGUIWindowFrame ---
    bool resizeWindow(double left, double top, double right, double bottom) override;

    // --- IGUIPluginConnector ---
    bool attachCustomView(std::string, ICustomView*) override { return false; }
    bool detachCustomView(ICustomView*) override { return false; }
    bool notifyEditorOpened() override { return false; }
    bool notifyEditorClosing() override { return false; }
    bool notifyEditorTick() override { return false; }
    void reportControlChange(uint32_t controlId, double actualValue,
                             double normalizedValue) override;
    void beginEditGesture(uint32_t controlId) override;
    void endEditGesture(uint32_t controlId) override;
    double queryNormalizedValue(uint32_t controlId) override;
    double queryActualValue(uint32_t controlId) override;

private:
    Lv2EditorUi(const std::string& descriptionFile, const PluginBase& kernel,
                Lv2Shell::Lv2PortLayout layout, LV2UI_Write_Function write,
                LV2UI_Controller controller, const HostFeatures& host);
    bool openInParent();
    // The position in the layout's controls of a parameter id (its port is
    // layout.controlPorts at that position); -1 when the id has none.
    int64_t controlOf(uint32_t controlId) const;
    // The position in the layout's controls of the control at `port`, or -1.
    int64_t controlAtPort(uint32_t port) const;

    const PluginBase& kernel;  // only for the parameter table
    Lv2Shell::Lv2PortLayout layout;
    std::vector<float> portValues;  // the last value of each control, actual
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    HostFeatures host;
};

}  // namespace Lv2Ui
