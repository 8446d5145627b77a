/*
 * Implements a view that owns an ordered list of child views, draws them in list order (later ones
 * on top), and dispatches mouse events topmost first. A position and optional transform map
 * between its parent's coordinates and its children's. The container keeps the children's
 * attachment in step with its own, and remembers which child took a mouse down so that later move,
 * up and cancel events go to it.
 */
#include "CViewContainer.h"

#include <algorithm>

namespace VSTGUI {

CViewContainer::CViewContainer(const CRect& size) : CView(size) {}

// Removing with forget releases the reference each child was adopted with.
CViewContainer::~CViewContainer() { removeAll(true); }

bool CViewContainer::addView(CView* view) { return addView(view, nullptr); }

bool CViewContainer::addView(CView* view, CView* before)
{
    // A view that already has a parent is refused, so a view is never in two lists; a container
    // cannot contain itself either.
    if (!view || view->getParentView() || view == this) return false;
    // If `before` is null or not a child, find returns end and the view is appended, landing on
    // top.
    auto position = std::find(children.begin(), children.end(), before);
    children.insert(position, view);
    // A detached container only records the parent link; its own attached() attaches the children
    // later.
    if (isAttached())
        view->attached(this);
    else
        view->parentView = this;
    view->invalid();
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget)
{
    auto found = std::find(children.begin(), children.end(), view);
    if (found == children.end()) return false;
    // Invalidated while still attached, so its area is redrawn before it disappears.
    view->invalid();
    // Clearing the capture keeps later mouse events from reaching a view no longer in the list.
    if (mouseDownView == view) mouseDownView = nullptr;
    children.erase(found);
    if (view->isAttached()) view->removed(this);
    view->parentView = nullptr;
    if (withForget) view->forget();
    return true;
}

bool CViewContainer::removeAll(bool withForget)
{
    mouseDownView = nullptr;
    while (!children.empty()) removeView(children.back(), withForget);
    return true;
}

bool CViewContainer::isChild(CView* view, bool deep) const
{
    for (CView* child : children) {
        if (child == view) return true;
        if (deep) {
            if (auto* container = dynamic_cast<CViewContainer*>(child))
                if (container->isChild(view, true)) return true;
        }
    }
    return false;
}

void CViewContainer::forEachChild(const std::function<void(CView*)>& visit) const
{
    for (CView* child : children) visit(child);
}

CView* CViewContainer::getViewAt(const CPoint& where, bool deep) const
{
    // The point arrives in the parent's coordinates; children's sizes are in this container's
    // child space.
    CPoint local(where);
    parentToChild(local);
    // Reverse order visits the topmost child first, matching the drawing order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* child = *it;
        if (!child->isVisible() || !child->getViewSize().pointInside(local)) continue;
        if (deep) {
            if (auto* container = dynamic_cast<CViewContainer*>(child)) {
                if (CView* inner = container->getViewAt(local, true)) return inner;
            }
        }
        return child;
    }
    return nullptr;
}

void CViewContainer::setBackgroundColor(const CColor& color)
{
    backgroundColor = color;
    setDirty(true);
}

void CViewContainer::setBackgroundColorDrawStyle(CViewContainerBackgroundColorDrawStyle style)
{
    backgroundColorDrawStyle = style;
    setDirty(true);
}

void CViewContainer::setTransform(const CGraphicsTransform& newTransform)
{
    if (transform == newTransform) return;
    transform = newTransform;
    invalid();
}

// Example: a container at (100, 50) scaled by 2 maps parent point (120, 70) to (20, 20) by the
// offset, then to (10, 10) by the inverse transform.
CPoint& CViewContainer::parentToChild(CPoint& point) const
{
    point.offset(-viewSize.left, -viewSize.top);
    if (!transform.isIdentity()) transform.inverse().transform(point);
    return point;
}

CPoint& CViewContainer::childToParent(CPoint& point) const
{
    // The exact reverse of parentToChild: transform first, then offset, so (10, 10) goes back to
    // (120, 70).
    transform.transform(point);
    return point.offset(viewSize.left, viewSize.top);
}

CRect& CViewContainer::childToParent(CRect& rect) const
{
    transform.transform(rect);
    return rect.offset(viewSize.left, viewSize.top);
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& rect)
{
    if (getTransparency()) return;
    CRect local(0, 0, viewSize.getWidth(), viewSize.getHeight());
    // Unless the style is stroke-only, the fill covers just the update area. The bitmap and
    // outline use the full local rectangle, and the clip limits what they paint.
    if (backgroundColorDrawStyle != kDrawStroked_Background) {
        context->setFillColor(backgroundColor);
        context->drawRect(rect, kDrawFilled);
    }
    if (CBitmap* bitmap = getBackground()) bitmap->draw(context, local);
    if (backgroundColorDrawStyle != kDrawFilled_Background) {
        context->setFrameColor(backgroundColor);
        context->setLineWidth(1);
        context->drawRect(local, kDrawStroked);
    }
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect)
{
    CRect visibleUpdate(updateRect);
    // Only the part of the request inside this container is drawn; everything outside it is
    // skipped entirely.
    visibleUpdate.bound(viewSize);
    if (visibleUpdate.isEmpty()) return;

    context->saveGlobalState();
    float previousAlpha = context->getGlobalAlpha();
    context->setGlobalAlpha(previousAlpha * getAlphaValue());

    // The position offset is applied after the container transform, the same order as
    // childToParent, so children draw in their own coordinates.
    CGraphicsTransform toChildren =
        CGraphicsTransform().translate(viewSize.left, viewSize.top) * transform;
    CDrawContext::Transform scope(*context, toChildren);
    // The update area in the children's coordinates.
    CRect localUpdate(visibleUpdate);
    localUpdate.offset(-viewSize.left, -viewSize.top);
    // The inverse transform yields the bounding box of the update area in child space, so rotation
    // may enlarge it.
    if (!transform.isIdentity()) transform.inverse().transform(localUpdate);
    context->setClipRect(localUpdate);
    drawBackgroundRect(context, localUpdate);

    // Each child is clipped to the part of the update that touches it, and receives the clip as
    // its update rectangle.
    for (CView* child : children) {
        if (!child->isVisible() || !child->checkUpdate(localUpdate)) continue;
        CRect childClip(child->getViewSize());
        childClip.bound(localUpdate);
        if (childClip.isEmpty()) continue;
        context->setClipRect(childClip);
        child->drawRect(context, childClip);
    }
    // Undoes the alpha and clip changes; the transform scope ends at the close of the function.
    context->restoreGlobalState();
    setDirty(false);
}

void CViewContainer::invalid()
{
    setDirty(false);
    // The container's area expressed in child space, so that invalidRect's childToParent maps it
    // back over the container's own rectangle.
    CRect local(0, 0, viewSize.getWidth(), viewSize.getHeight());
    if (!transform.isIdentity()) transform.inverse().transform(local);
    invalidRect(local);
}

void CViewContainer::invalidRect(const CRect& rect)
{
    if (!isAttached() || !isVisible() || !getParentView()) return;
    CRect parentRect(rect);
    childToParent(parentRect);
    // Child requests are clipped to this container, so content outside its bounds causes no redraw
    // upstream.
    parentRect.bound(viewSize);
    if (!parentRect.isEmpty()) getParentView()->invalidRect(parentRect);
}

bool CViewContainer::hitTest(const CPoint& where, const CButtonState& buttons)
{
    return CView::hitTest(where, buttons);
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    CPoint local(where);
    parentToChild(local);
    // Children may be removed by the event they receive; keep them alive.
    std::vector<SharedPointer<CView>> candidates(children.rbegin(), children.rend());
    for (auto& child : candidates) {
        if (!child->getMouseEnabled() || !child->isVisible() || !child->hitTest(local, buttons))
            continue;
        CPoint childPoint(local);
        CMouseEventResult result = child->onMouseDown(childPoint, buttons);
        // Declined events fall through to the next child underneath.
        if (result == kMouseEventNotHandled || result == kMouseEventNotImplemented) continue;
        // Only a plain handled result captures the mouse, and only if the child was not removed
        // during the event; any other result is returned without capture.
        if (result == kMouseEventHandled && child->getParentView() == this) mouseDownView = child;
        return result;
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!mouseDownView) return kMouseEventNotHandled;
    SharedPointer<CView> target(mouseDownView);
    CPoint local(where);
    parentToChild(local);
    CMouseEventResult result = target->onMouseMoved(local, buttons);
    // A child that asks for no more moves gets a synthesized mouse up, and the capture ends. This
    // is skipped if the handler already changed the capture.
    if (result == kMouseMoveEventHandledButDontNeedMoreEvents && mouseDownView == target) {
        CPoint upPoint(where);
        parentToChild(upPoint);
        target->onMouseUp(upPoint, buttons);
        mouseDownView = nullptr;
        return kMouseEventHandled;
    }
    return result;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    if (!mouseDownView) return kMouseEventNotHandled;
    SharedPointer<CView> target(mouseDownView);
    // The capture is cleared before the child is called, so events raised inside its handler do
    // not return to it.
    mouseDownView = nullptr;
    CPoint local(where);
    parentToChild(local);
    target->onMouseUp(local, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CViewContainer::onMouseCancel()
{
    if (!mouseDownView) return kMouseEventNotHandled;
    SharedPointer<CView> target(mouseDownView);
    mouseDownView = nullptr;
    target->onMouseCancel();
    return kMouseEventHandled;
}

bool CViewContainer::onWheel(const CPoint& where, const CMouseWheelAxis& axis,
                             const float& distance, const CButtonState& buttons)
{
    CPoint local(where);
    parentToChild(local);
    std::vector<SharedPointer<CView>> candidates(children.rbegin(), children.rend());
    for (auto& child : candidates) {
        if (!child->getMouseEnabled() || !child->isVisible() || !child->hitTest(local, buttons))
            continue;
        // The wheel goes to the first hit child that consumes it, topmost first.
        if (child->onWheel(local, axis, distance, buttons)) return true;
    }
    return false;
}

bool CViewContainer::attached(CView* parent)
{
    // The container attaches first, so each child finds the frame through getFrame().
    if (!CView::attached(parent)) return false;
    std::vector<SharedPointer<CView>> current(children.begin(), children.end());
    for (auto& child : current) child->attached(this);
    return true;
}

bool CViewContainer::removed(CView* parent)
{
    if (!isAttached()) return false;
    mouseDownView = nullptr;
    std::vector<SharedPointer<CView>> current(children.begin(), children.end());
    for (auto& child : current) child->removed(this);
    // CView::removed clears parentView, so it is restored here. Detached children stay owned by
    // this container and are re-attached by attached().
    for (auto& child : current) child->parentView = this;
    return CView::removed(parent);
}

}  // namespace VSTGUI
