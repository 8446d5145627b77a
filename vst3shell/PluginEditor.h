#pragma once

// The plug-in view the host opens: at once the host-facing IPlugView, the
// description-driven GUI (PluginGUI) and the GUI's window frame. On
// `attached` it opens the GUI in the host's window (an X11 window on Linux,
// an HWND on Windows), connects every bound control to the host parameter of
// the same id (VST3UpdateHandler) and sizes the host window; `removed` undoes
// all of that. A host may attach and remove the same view many times.
// `attached` refuses (kResultFalse) a parent it cannot embed in: another
// platform's type, none, or a window that does not exist; it then opens
// nothing, registers nothing with the host and stays ready for a later
// `attached` with a usable parent.
//
// The platform's part (which parent type it takes, where the description
// comes from, run loop and window system) lives in EditorViewX11.cpp and
// EditorViewWindows.cpp; the rest is shared.
//
// The view reports itself resizable but pins every proposed size to its
// own: only the GUI's scale changes the size, through resizeWindow. The
// scale is the "Scale GUI" setting (from the menu, the host's automation or
// a loaded state alike) times the content scale: the host's
// (IPlugViewContentScaleSupport) once it has set one, else, on Windows, the
// DPI of the window the editor is in.
// Before `attached`, getSize already tells the size the editor will open at,
// for hosts that create their window first.
//
// Main (user-interface) thread only. Reference-counted the SDK's way.

#include "GUIInterfaces.h"
#include "PluginGUI.h"
#include "VST3UpdateHandler.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/vsttypes.h"
#include "public.sdk/source/common/pluginview.h"

#include <map>

class PluginBase;

namespace Steinberg {
namespace Vst {

class EditController;

namespace PluginShell {

class PluginEditor : public CPluginView,
                     public IPlugViewContentScaleSupport,
                     public VSTGUI::PluginGUI,
                     public IGUIWindowFrame {
public:
    // None of the three is owned; the shell outlives its views.
    // `descriptionFile`: the UI description's file in the bundle's resources.
    PluginEditor(const char* descriptionFile, const PluginBase* kernel,
                 IGUIPluginConnector* guiConnector, EditController* controller);
    ~PluginEditor() override;

    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override;
    tresult PLUGIN_API attached(void* parent, FIDString type) override;
    tresult PLUGIN_API removed() override;
    tresult PLUGIN_API getSize(ViewRect* size) override;
    tresult PLUGIN_API onSize(ViewRect* newSize) override;
    tresult PLUGIN_API setFrame(IPlugFrame* hostFrame) override;
    tresult PLUGIN_API canResize() override { return kResultTrue; }
    tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) override;
    // `factor` in 1..4; anything else (NaN and infinities included) is
    // refused with kResultFalse and changes nothing.
    tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

    bool resizeWindow(double left, double top, double right, double bottom) override;

    size_t updateHandlerCount() const { return updateHandlers.size(); }
    // True once the host has set a content scale.
    bool hasHostContentScale() const { return hostContentScale; }

    // Answers IPlugViewContentScaleSupport, and hands the SDK base an aligned
    // copy of any other id (it compares word-wise).
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;

    OBJ_METHODS(PluginEditor, CPluginView)
    REFCOUNT_METHODS(CPluginView)

protected:
    // Controls of a page shown after attaching follow the host as well.
    void bindingCreated(int32_t controlId) override;

private:
    // --- per platform ---------------------------------------------------------
    // The one parent window type the view takes.
    static const char* nativePlatformType();
    // Whether `attached` may open the editor in `parent`: a window that
    // exists now, of the one type the view takes. Asks the window system and
    // creates nothing.
    static bool canEmbedIn(void* parent, FIDString type);
    // Makes the toolkit ready for a frame in `parent` (window system, run
    // loop) and tells which kind of frame to open there.
    VSTGUI::PlatformType openPlatform(void* parent);
    // The GUI is open in its window.
    void platformOpened();
    // Undoes openPlatform once the GUI is closed.
    void closePlatform();

    void installUpdateHandlers();
    void installUpdateHandler(ParamID id);
    void removeUpdateHandlers();
    void resizeHostWindow(int32 width, int32 height);
    // The "Scale GUI" list index the host's parameter holds now.
    int64_t hostScaleIndex() const;
    // Follows a "Scale GUI" change that did not come from the GUI itself.
    void followHostScale();
    class ScaleFollower;

    std::map<uint32, VST3UpdateHandler*> updateHandlers;  // owned
    const PluginBase* kernel;
    IGUIPluginConnector* guiConnector;
    EditController* controller;
    // Linux: the host frame's Linux::IRunLoop, while attached; not owned.
    FUnknown* hostRunLoop = nullptr;
    ScaleFollower* scaleFollower = nullptr;  // one reference, while attached
    bool handlersInstalled = false;
    bool hostContentScale = false;
};

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
