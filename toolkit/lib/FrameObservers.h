#pragma once

#include "CButtonState.h"
#include "CPoint.h"
#include "VstKeyCode.h"
#include "platform/IPlatformFrame.h"

namespace VSTGUI {

class CFrame;
class CView;

// Told when a view joins or leaves a frame's tree (every view of a removed
// subtree is reported, children before their container).
class IViewAddedRemovedObserver {
public:
    virtual ~IViewAddedRemovedObserver() = default;
    virtual void onViewAdded(CFrame* frame, CView* view) = 0;
    virtual void onViewRemoved(CFrame* frame, CView* view) = 0;
};

// Sees mouse events before the views do; a handled mouse-down is not passed on.
class IMouseObserver {
public:
    virtual ~IMouseObserver() = default;
    virtual void onMouseEntered(CView* view, CFrame* frame) = 0;
    virtual void onMouseExited(CView* view, CFrame* frame) = 0;
    virtual CMouseEventResult onMouseMoved(CFrame* frame, const CPoint& where,
                                           const CButtonState& buttons)
    {
        (void)frame, (void)where, (void)buttons;
        return kMouseEventNotHandled;
    }
    virtual CMouseEventResult onMouseDown(CFrame* frame, const CPoint& where,
                                          const CButtonState& buttons)
    {
        (void)frame, (void)where, (void)buttons;
        return kMouseEventNotHandled;
    }
};

// Sees key events before the focus view; any answer other than -1 consumes
// the key.
class IKeyboardHook {
public:
    virtual ~IKeyboardHook() = default;
    virtual int32_t onKeyDown(const VstKeyCode& code, CFrame* frame) = 0;
    virtual int32_t onKeyUp(const VstKeyCode& code, CFrame* frame) = 0;
};

}  // namespace VSTGUI
