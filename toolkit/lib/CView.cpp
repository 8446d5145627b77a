/*
 * Implements the base view: its rectangle in parent coordinates, flags that trigger redraws,
 * attachment to a parent and frame, and coordinate conversion through container ancestors. Redraw
 * requests travel upward through invalidRect until a container or the frame handles them. The
 * mouse and key handlers all decline by default.
 */
#include "CView.h"

#include "../uidescription/IController.h"
#include "CFrame.h"
#include "CViewContainer.h"

namespace VSTGUI {

CView::CView(const CRect& size) : viewSize(size), mouseableArea(size) {}

// A copy takes over appearance and geometry but not parent, frame, controller, dirty or attached
// state, so it starts detached and ready to add elsewhere.
CView::CView(const CView& other)
    : CBaseObject(other),
      viewSize(other.viewSize),
      mouseableArea(other.mouseableArea),
      backgroundBitmap(other.backgroundBitmap),
      alphaValue(other.alphaValue),
      mouseEnabled(other.mouseEnabled),
      transparent(other.transparent),
      visible(other.visible),
      wantsFocusFlag(other.wantsFocusFlag)
{
}

// Routing through setController disposes any sub-controller the view still owns.
CView::~CView() { setController(nullptr); }

void CView::setController(IController* controller)
{
    // The old controller is disposed only after the field is cleared, so the view never points to
    // a controller being disposed.
    if (subController == controller) return;
    IController* old = subController;
    subController = controller;
    if (old) disposeController(old);
}

void CView::draw(CDrawContext* context)
{
    if (backgroundBitmap) backgroundBitmap->draw(context, viewSize);
    setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect& /*updateRect*/)
{
    float previousAlpha = context->getGlobalAlpha();
    // The view's alpha multiplies the inherited alpha, and the inherited value is restored
    // afterwards, so siblings are unaffected.
    if (alphaValue != 1.f) context->setGlobalAlpha(previousAlpha * alphaValue);
    draw(context);
    context->setGlobalAlpha(previousAlpha);
    setDirty(false);
}

void CView::invalid()
{
    setDirty(false);
    invalidRect(viewSize);
}

void CView::invalidRect(const CRect& rect)
{
    // Hidden or detached views, and views without a parent, request no redraw; viewSize is already
    // in the parent's coordinates.
    if (attachedFlag && visible && parentView) parentView->invalidRect(rect);
}

CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}

bool CView::onWheel(const CPoint&, const CMouseWheelAxis&, const float&, const CButtonState&)
{
    return false;
}

int32_t CView::onKeyDown(VstKeyCode&) { return -1; }
int32_t CView::onKeyUp(VstKeyCode&) { return -1; }

bool CView::hitTest(const CPoint& where, const CButtonState&)
{
    return mouseableArea.pointInside(where);
}

void CView::setTransparency(bool state)
{
    if (transparent == state) return;
    transparent = state;
    invalid();
}

void CView::setVisible(bool state)
{
    if (visible == state) return;
    // Invalidation is ignored while hidden, so hiding invalidates before the flag drops, and
    // showing invalidates after it rises.
    if (!state) invalid();
    visible = state;
    if (state) invalid();
}

void CView::setAlphaValue(float alpha)
{
    if (alphaValue == alpha) return;
    alphaValue = alpha;
    invalid();
}

void CView::setBackground(CBitmap* background)
{
    backgroundBitmap = background;
    setDirty(true);
}

void CView::setViewSize(const CRect& rect, bool invalidate)
{
    if (viewSize == rect) return;
    // Invalidating both before and after the change redraws the old area and the new one.
    if (invalidate) invalid();
    // Delta example: moving from (10, 10, 50, 30) to (20, 10, 70, 30) gives (10, 0), so a matching
    // mouse area becomes (20, 10, 70, 30).
    CPoint delta(rect.left - viewSize.left, rect.top - viewSize.top);
    viewSize = rect;
    // The mouse area follows the view unless it was set independently.
    mouseableArea.offset(delta);
    mouseableArea.setWidth(rect.getWidth()).setHeight(rect.getHeight());
    if (invalidate) invalid();
}

bool CView::attached(CView* parent)
{
    // A second attach is refused and leaves the existing parent and frame unchanged.
    if (attachedFlag) return false;
    parentView = parent;
    // The frame is inherited from the parent, so a parent must be attached first for this view to
    // receive it.
    frame = parent ? parent->getFrame() : nullptr;
    attachedFlag = true;
    if (frame) frame->onViewAdded(this);
    return true;
}

bool CView::removed(CView* /*parent*/)
{
    if (!attachedFlag) return false;
    // The frame is notified while the view still counts as attached.
    if (frame) frame->onViewRemoved(this);
    attachedFlag = false;
    parentView = nullptr;
    frame = nullptr;
    return true;
}

CPoint& CView::localToFrame(CPoint& point) const
{
    // Each container maps the point out of its children's space into its own parent's, so walking
    // from the nearest ancestor upward reaches window pixels.
    for (const CView* ancestor = parentView; ancestor; ancestor = ancestor->parentView) {
        if (auto* container = dynamic_cast<const CViewContainer*>(ancestor))
            container->childToParent(point);
    }
    return point;
}

CPoint& CView::frameToLocal(CPoint& point) const
{
    // Walk from the frame down to this view's parent.
    std::vector<const CViewContainer*> chain;
    for (const CView* ancestor = parentView; ancestor; ancestor = ancestor->parentView) {
        if (auto* container = dynamic_cast<const CViewContainer*>(ancestor))
            chain.push_back(container);
    }
    // Inverse mappings must be applied outermost first, the reverse of localToFrame, hence the
    // reversed walk.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->parentToChild(point);
    return point;
}

CRect CView::getGlobalViewSize() const
{
    CRect rect(viewSize);
    for (const CView* ancestor = parentView; ancestor; ancestor = ancestor->parentView) {
        // Under rotation or skew each step returns a bounding box, so the result can be larger
        // than the view.
        if (auto* container = dynamic_cast<const CViewContainer*>(ancestor))
            container->childToParent(rect);
    }
    return rect;
}

}  // namespace VSTGUI
