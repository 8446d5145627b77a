#pragma once

#include "CViewContainer.h"
#include "FrameObservers.h"
#include "VSTGUIEditorInterface.h"
#include "platform/IPlatformFrame.h"

#include <memory>
#include <vector>

namespace VSTGUI {

// The root of a view tree, bound to one platform window. Events arrive in
// window pixels; the frame's transform (a uniform scale for a zoomed editor)
// maps its children onto the window. Invalidated areas are collected by the
// platform window and redrawn, and only those, on the next flush.
class CFrame : public CViewContainer, public IPlatformFrameCallback {
public:
    CFrame(const CRect& size, VSTGUIEditorInterface* editor);
    ~CFrame() override;

    // Creates the platform window inside `parent` and attaches the tree.
    bool open(void* parent, PlatformType type = PlatformType::kDefaultNative);
    // Removes every view, closes the window and drops the caller's reference.
    void close();
    bool isOpen() const { return platformFrame != nullptr; }
    IPlatformFrame* getPlatformFrame() const { return platformFrame.get(); }

    bool setSize(CCoord width, CCoord height);
    bool getSize(CRect& size) const;
    void setViewSize(const CRect& rect, bool invalidate = true) override;

    VSTGUIEditorInterface* getEditor() const { return editor; }
    int32_t getKnobMode() const;
    void beginEdit(int32_t tag);
    void endEdit(int32_t tag);

    // Redraws views that changed since the last call and lets the window
    // draw what is pending. With nothing changed it draws nothing.
    void idle();

    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }
    void setFocusDrawingEnabled(bool state);
    bool focusDrawingEnabled() const { return focusDrawing; }
    void setFocusColor(const CColor& color) { focusColor = color; }

    // A modal view (a popup) receives every mouse and key event while set;
    // it must be a child of the frame.
    void setModalView(CView* view) { modalView = view; }
    CView* getModalView() const { return modalView; }
    // The deepest view under the pointer, while no button is held.
    CView* getMouseOverView() const { return mouseOverView; }

    void registerViewAddedRemovedObserver(IViewAddedRemovedObserver* observer);
    void unregisterViewAddedRemovedObserver(IViewAddedRemovedObserver* observer);
    void registerMouseObserver(IMouseObserver* observer);
    void unregisterMouseObserver(IMouseObserver* observer);
    void registerKeyboardHook(IKeyboardHook* hook);
    void unregisterKeyboardHook(IKeyboardHook* hook);

    // Accepted for VSTGUI compatibility; this toolkit draws no tooltips.
    void enableTooltips(bool state, uint32_t delayMilliseconds = 1000);

    // Called by views as they join or leave the tree.
    void onViewAdded(CView* view);
    void onViewRemoved(CView* view);

    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    void invalidRect(const CRect& rect) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;
    int32_t onKeyUp(VstKeyCode& keyCode) override;

    // IPlatformFrameCallback
    void platformDrawRect(CDrawContext* context, const CRect& rect) override;
    CMouseEventResult platformOnMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult platformOnMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult platformOnMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult platformOnMouseExited(CPoint& where, const CButtonState& buttons) override;
    bool platformOnMouseWheel(const CPoint& where, const CMouseWheelAxis& axis,
                              const float& distance, const CButtonState& buttons) override;
    bool platformOnKeyDown(VstKeyCode& keyCode) override;
    bool platformOnKeyUp(VstKeyCode& keyCode) override;
    void platformOnActivate(bool state) override { onActivate(state); }
    void platformOnWindowActivate(bool state) override { onWindowActivate(state); }

    // Whether the embedder has given the frame the keyboard focus, and
    // whether the host's window is the active one. Both start true, since a
    // host that says nothing about either must still get a working editor;
    // the focus ring is drawn only while both hold.
    virtual void onActivate(bool state);
    virtual void onWindowActivate(bool state);
    bool isActive() const { return active; }
    bool isWindowActive() const { return windowActive; }

private:
    void invalidateDirtyViews(CView* view);
    bool modalDispatchTarget(CPoint& where, SharedPointer<CView>& target) const;
    void setMouseOverView(CView* view, const CPoint& where, const CButtonState& buttons);

    VSTGUIEditorInterface* editor;
    std::unique_ptr<IPlatformFrame> platformFrame;
    CView* focusView = nullptr;
    CView* modalView = nullptr;
    CView* mouseOverView = nullptr;
    bool modalMouseDown = false;
    bool focusDrawing = false;
    bool active = true;
    bool windowActive = true;
    CColor focusColor{100, 100, 255, 200};
    std::vector<IViewAddedRemovedObserver*> viewObservers;
    std::vector<IMouseObserver*> mouseObservers;
    std::vector<IKeyboardHook*> keyboardHooks;
};

}  // namespace VSTGUI
