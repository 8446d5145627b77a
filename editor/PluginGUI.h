#pragma once

// The editor's GUI object. It owns the UI description (loaded once, at
// construction), builds a toolkit frame inside the host's window from the
// description's top template, scales it, runs a 50 ms refresh timer while
// open, and binds every tagged control to the GUI's copy of the kernel
// parameter with that id (ParameterBinding). Views the description names by
// custom-view name come from the custom-view registry (CustomViewRegistry.h).
// It reaches the kernel and the host only through an IGUIPluginConnector.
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
#include <optional>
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
    // Parses the description from memory (a Windows module keeps it as an
    // embedded resource); `descriptionName` only names it. No description
    // when `content` is none.
    PluginGUI(const std::string& descriptionName, std::optional<std::string> content);
    // Shares a description parsed already (several GUIs of one module may
    // build their views from one description: it holds no per-GUI state
    // once a template is built); `descriptionName` only names it. No
    // description when `shared` is null or does not parse.
    PluginGUI(const std::string& descriptionName, SharedPointer<UIDescription> shared);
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
    // The host's content scale (HiDPI), multiplying the "Scale GUI" factor.
    // The caller checks the range. Resizes the frame and the host window
    // like applyScaleSetting.
    void setContentScale(double factor);
    double getContentScale() const { return contentScale; }
    // The list index applyScaleSetting last took (3 until then).
    int64_t getScaleIndex() const { return scaleIndex; }
    // The size (pixels, not rounded) the template is shown at with "Scale
    // GUI" index `index` and the current content scale: what the host window
    // will be asked for.
    CPoint scaledTemplateSize(int64_t index) const;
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
    // A control's edit gesture, passed on as the gesture of its parameter.
    void controlBeginEdit(CControl* control) override;
    void controlEndEdit(CControl* control) override;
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
    // Reports an edit with the normalized value kept in 0..1, as hosts
    // require, inside a gesture of its id: the control's own, else (an edit
    // made on behalf of another control's gesture, such as a linked knob) one
    // joined to the open gestures, else one of its own around the edit.
    void report(int32_t controlId, double actualValue, double normalizedValue);
    // The parameter ids a control's gesture stands for (an XY pad's axes).
    static std::vector<int32_t> gestureIds(CControl* control);
    // Ends every gesture still open (the GUI is closing mid-drag).
    void endOpenGestures();
    void textEntered(CControl* control, ParameterBinding& binding, double& actualValue,
                     double& normalizedValue);
    void readTemplateSize();
    // Takes `parsed` (one reference) as the description when it parses;
    // then makes the refresh timer.
    void adoptDescription(UIDescription* parsed);
    // Sets the frame's size and transform from the scale factors and asks
    // the host window for the new size.
    void applyScale();
    // The "Scale GUI" index stored with the plug-in (the host's value when
    // there is a connector, else the parameter copy's), or the current one.
    int64_t storedScaleIndex() const;

    IGUIPluginConnector* guiConnector = nullptr;
    UIDescription* description = nullptr;  // one reference; null when loading failed
    std::string templateName;
    std::string descriptionName;
    // scaleFactor = settingScale x contentScale.
    double scaleFactor = 1.0;
    double settingScale = 1.0;
    double contentScale = 1.0;
    int64_t scaleIndex = 3;
    CVSTGUITimer* refreshTimer = nullptr;  // one reference
    float templateWidth = 400.f;
    float templateHeight = 200.f;
    IGUIWindowFrame* windowFrame = nullptr;
    int32_t knobMode = 2;
    std::map<int32_t, std::unique_ptr<ParameterBinding>> bindings;
    std::vector<CControl*> polledControls;  // one reference each
    std::vector<std::unique_ptr<PluginParameter>> parameterCopies;
    // Open gestures by id, with how many controls hold each; and the ids
    // joined to them, ended when the last of them ends.
    std::map<int32_t, int> openGestures;
    std::vector<int32_t> joinedGestures;
};

}  // namespace VSTGUI
