#pragma once

#include "CBitmap.h"
#include "CButtonState.h"
#include "CDrawContext.h"
#include "VstKeyCode.h"
#include "platform/IPlatformFrame.h"

#include <string>

namespace VSTGUI {

class CFrame;
class CViewContainer;
class IController;

// A rectangle of the view tree. Its size is in its parent container's
// coordinates; mouse points handed to a view are in those same coordinates.
// A view belongs to its container (the container adopts the creation
// reference in addView and forgets it in removeView).
class CView : public CBaseObject {
public:
    explicit CView(const CRect& size);
    CView(const CView& other);
    ~CView() override;

    // -- drawing
    virtual void draw(CDrawContext* context);
    // Draws the part in `updateRect` (parent coordinates) and clears the dirty flag.
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);
    virtual bool checkUpdate(const CRect& updateRect) const
    {
        return updateRect.rectOverlap(viewSize);
    }
    virtual void setDirty(bool state = true) { dirty = state; }
    virtual bool isDirty() const { return dirty; }
    // Schedules the whole view for redrawing and clears the dirty flag.
    virtual void invalid();
    // Schedules `rect` (parent coordinates) for redrawing.
    virtual void invalidRect(const CRect& rect);

    // -- mouse and keyboard
    virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseCancel() { return kMouseEventNotImplemented; }
    // The pointer came over the view or left it (no button pressed).
    virtual CMouseEventResult onMouseEntered(CPoint& /*where*/, const CButtonState& /*buttons*/)
    {
        return kMouseEventNotImplemented;
    }
    virtual CMouseEventResult onMouseExited(CPoint& /*where*/, const CButtonState& /*buttons*/)
    {
        return kMouseEventNotImplemented;
    }
    virtual bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                         const CButtonState& buttons);
    // -1 when the key was not used.
    virtual int32_t onKeyDown(VstKeyCode& keyCode);
    virtual int32_t onKeyUp(VstKeyCode& keyCode);
    virtual bool hitTest(const CPoint& where, const CButtonState& buttons = CButtonState());

    // -- focus (the frame calls these when the focus view changes)
    virtual void takeFocus() {}
    virtual void looseFocus() {}
    virtual bool wantsFocus() const { return wantsFocusFlag; }
    void setWantsFocus(bool state) { wantsFocusFlag = state; }

    // -- appearance and state
    virtual void setMouseEnabled(bool state) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }
    virtual void setTransparency(bool state);
    bool getTransparency() const { return transparent; }
    virtual void setVisible(bool state);
    bool isVisible() const { return visible; }
    virtual void setAlphaValue(float alpha);
    float getAlphaValue() const { return alphaValue; }
    virtual void setBackground(CBitmap* background);
    CBitmap* getBackground() const { return backgroundBitmap; }

    // -- size
    const CRect& getViewSize() const { return viewSize; }
    virtual void setViewSize(const CRect& rect, bool invalidate = true);
    CCoord getWidth() const { return viewSize.getWidth(); }
    CCoord getHeight() const { return viewSize.getHeight(); }
    const CRect& getMouseableArea() const { return mouseableArea; }
    void setMouseableArea(const CRect& rect) { mouseableArea = rect; }

    // -- tree
    CView* getParentView() const { return parentView; }
    CFrame* getFrame() const { return frame; }
    bool isAttached() const { return attachedFlag; }
    virtual bool attached(CView* parent);
    virtual bool removed(CView* parent);
    // Converts a point from this view's coordinates (its parent's) to the
    // frame's window pixels, and back.
    CPoint& localToFrame(CPoint& point) const;
    CPoint& frameToLocal(CPoint& point) const;
    // This view's rectangle in window pixels.
    CRect getGlobalViewSize() const;

    // The sub-controller a UI description created for this view; the view
    // deletes it with itself.
    void setController(IController* controller);
    IController* getController() const { return subController; }

    virtual CView* newCopy() const { return new CView(*this); }

protected:
    CRect viewSize;
    CRect mouseableArea;

private:
    friend class CViewContainer;
    friend class CFrame;
    CView* parentView = nullptr;
    CFrame* frame = nullptr;
    SharedPointer<CBitmap> backgroundBitmap;
    IController* subController = nullptr;
    float alphaValue = 1.f;
    bool dirty = false;
    bool mouseEnabled = true;
    bool transparent = false;
    bool visible = true;
    bool attachedFlag = false;
    bool wantsFocusFlag = false;
};

}  // namespace VSTGUI
