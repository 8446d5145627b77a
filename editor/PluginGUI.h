#pragma once

// The editor's GUI object. It owns the UI description (loaded once, at
// construction), builds a toolkit frame inside the host's window from the
// description's top template, scales it, runs a 50 ms refresh timer while
// open, and binds every tagged control to the GUI's copy of the kernel
// parameter with that id (ParameterBinding). It reaches the kernel and the
// host only through an IGUIPluginConnector.
//
// Lifecycle: construct -> (openEditor -> closeEditor)* -> destroy. Each
// opening rebuilds the frame and every view. A failed openEditor leaves the
// object closed.
// Threads: the host's user-interface thread only, timer included.

#include "GUIInterfaces.h"
#include "ParameterBinding.h"

#include "PluginParameter.h"

#include "lib/CFrame.h"
#include "lib/CVSTGUITimer.h"
#include "lib/controls/CMenuItem.h"
#include "uidescription/UIDescription.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VSTGUI {

class PluginGUI : public IController,
                  public IViewAddedRemovedObserver,
                  public IMouseObserver,
                  public IKeyboardHook,
                  public VSTGUIEditorInterface,
                  public CBaseObject,
                  public ICommandMenuItemTarget,
                  public IGUIView {
public:
    static constexpr uint32_t kRefreshMilliseconds = 50;

    // Loads the description resource `descriptionName` (matched without
    // regard to case). With `moduleAddress` (any address inside the plug-in
    // module) the toolkit first looks for resources in that module's bundle;
    // without, it keeps the resource folder it has.
    explicit PluginGUI(const std::string& descriptionName, const void* moduleAddress = nullptr);
    ~PluginGUI() override;
    PluginGUI(const PluginGUI&) = delete;
    PluginGUI& operator=(const PluginGUI&) = delete;

    // Opens the GUI in `parentWindow` showing `templateName`. The parameter
    // list stays the caller's; the GUI copies it and adds its "Preset"
    // pseudo-parameter. False without a list or description, or when the
    // window or the template view cannot be made.
    bool openEditor(const std::string& templateName, void* parentWindow,
                    const std::vector<std::unique_ptr<PluginParameter>>* parameters,
                    PlatformType platformType, IGUIPluginConnector* connector);
    // Safe to call when closed (it then only tells the connector).
    void closeEditor();
    bool buildTemplateView();
    // The "Scale GUI" list index: 0..5 = 65, 75, 85, 100, 125, 150 %; any
    // other index is 100 %. Resizes the frame and the host window.
    void applyScaleSetting(int64_t index);
    void onTimerTick();
    // Asks for a file and writes the current values as preset source lines.
    void writePresetCode();

    bool hasDescription() const { return description != nullptr; }
    UIDescription* getDescription() const { return description; }
    IGUIPluginConnector* getConnector() const { return guiConnector; }
    double getScaleFactor() const { return scaleFactor; }
    CPoint getTemplateSize() const { return {templateWidth, templateHeight}; }
    CVSTGUITimer* getRefreshTimer() const { return refreshTimer; }
    ParameterBinding* findBinding(int32_t controlId) const;
    PluginParameter* findParameterCopy(int32_t controlId) const;
    const std::vector<std::unique_ptr<PluginParameter>>& getParameterCopies() const
    {
        return parameterCopies;
    }
    const std::vector<CControl*>& getPolledControls() const { return polledControls; }

    // Pulls the host's value into the binding of `controlId` (and applies
    // the GUI scale when that is the id).
    void syncBindingFromHost(int32_t controlId);
    void addPolledControl(const PluginParameter* copy, CControl* control);
    void removePolledControl(CControl* control);

    // --- IController ----------------------------------------------------------
    void valueChanged(CControl* control) override;
    void controlTagWillChange(CControl* control) override;
    void controlTagDidChange(CControl* control) override;
    CView* createView(const UIAttributes& attributes, const IUIDescription* description) override;
    IController* createSubController(const char* name, const IUIDescription* description) override;

    // --- frame observers ----------------------------------------------------------
    void onViewAdded(CFrame* frame, CView* view) override;
    void onViewRemoved(CFrame* frame, CView* view) override;
    void onMouseEntered(CView*, CFrame*) override {}
    void onMouseExited(CView*, CFrame*) override {}
    int32_t onKeyDown(const VstKeyCode&, CFrame*) override { return -1; }
    int32_t onKeyUp(const VstKeyCode&, CFrame*) override { return -1; }
    bool validateCommandMenuItem(CCommandMenuItem*) override { return false; }
    bool onCommandMenuItemSelected(CCommandMenuItem*) override { return false; }

    // --- VSTGUIEditorInterface, CBaseObject, IGUIView ------------------------------
    int32_t getKnobMode() const override;
    CMessageResult notify(CBaseObject* sender, IdStringPtr message) override;
    void attachWindowFrame(IGUIWindowFrame* hostWindow) override { windowFrame = hostWindow; }

protected:
    // A binding for `controlId` has just been created (a control of a newly
    // shown page, say); the editor connects it to the host's parameter.
    virtual void bindingCreated(int32_t /*controlId*/) {}

private:
    void bindControl(CControl* control, int32_t controlId);
    void unbindControl(CControl* control, int32_t controlId);
    // Reports an edit with the normalized value kept in 0..1, as hosts require.
    void report(int32_t controlId, double actualValue, double normalizedValue);
    void textEntered(CControl* control, ParameterBinding& binding, double& actualValue,
                     double& normalizedValue);

    IGUIPluginConnector* guiConnector = nullptr;
    UIDescription* description = nullptr;  // one reference; null when loading failed
    std::string templateName;
    std::string descriptionName;
    double scaleFactor = 1.0;
    CVSTGUITimer* refreshTimer = nullptr;  // one reference
    float templateWidth = 400.f;
    float templateHeight = 200.f;
    IGUIWindowFrame* windowFrame = nullptr;
    int32_t knobMode = 2;
    std::map<int32_t, std::unique_ptr<ParameterBinding>> bindings;
    std::vector<CControl*> polledControls;  // one reference each
    std::vector<std::unique_ptr<PluginParameter>> parameterCopies;
};

}  // namespace VSTGUI
