/*
 * Binds a view tree to one platform window. Window events enter through the platform callbacks and
 * go first to a modal view, then to observers and hooks, then to the container's dispatch.
 * Invalidation is clipped to the frame and queued with the window, which paints it when idle
 * flushes. Focus, hover and modal pointers are raw pointers that onViewRemoved clears, and
 * observer lists are copied before each notification so an observer may unregister itself.
 */
#include "CFrame.h"

#include <algorithm>

namespace VSTGUI {

namespace {

template <class T>
void addUnique(std::vector<T*>& list, T* item)
{
    // Null is ignored and a pointer is stored once, so one unregister undoes any number of
    // registrations.
    if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void removeItem(std::vector<T*>& list, T* item)
{
    std::erase(list, item);
}

}  // namespace

CFrame::CFrame(const CRect& size, VSTGUIEditorInterface* editorInterface)
    : CViewContainer(size), editor(editorInterface)
{
    frame = this;
}

CFrame::~CFrame()
{
    // Views leaving with the frame are still reported to the observers.
    removeAll(true);
    // Reset after removeAll, so the views leave while the window still exists.
    platformFrame.reset();
}

bool CFrame::open(void* parent, PlatformType type)
{
    if (platformFrame) return false;
    platformFrame = getPlatformFrameFactory().createFrame(this, viewSize, parent, type);
    if (!platformFrame) return false;
    // Set before invalid, since invalidRect queues nothing while the frame is not attached.
    attachedFlag = true;
    // A snapshot of strong references keeps the walk valid, and each child alive, if attached
    // changes the tree.
    std::vector<SharedPointer<CView>> current;
    forEachChild([&](CView* child) { current.emplace_back(child); });
    for (auto& child : current) child->attached(this);
    invalid();
    return true;
}

void CFrame::close()
{
    removeAll(true);
    platformFrame.reset();
    attachedFlag = false;
    forget();
}

bool CFrame::setSize(CCoord width, CCoord height)
{
    // The corner stays: a frame at (10, 20) given setSize(300, 200) becomes (10, 20, 310, 220).
    CRect size(viewSize.left, viewSize.top, viewSize.left + width, viewSize.top + height);
    setViewSize(size, true);
    return true;
}

void CFrame::setViewSize(const CRect& rect, bool invalidate)
{
    // The base class is told not to invalidate, so the window is resized first and at most one
    // invalidation follows.
    CView::setViewSize(rect, false);
    if (platformFrame) platformFrame->setSize(rect);
    if (invalidate) invalid();
}

bool CFrame::getSize(CRect& size) const
{
    size = viewSize;
    return true;
}

int32_t CFrame::getKnobMode() const { return editor ? editor->getKnobMode() : -1; }

void CFrame::beginEdit(int32_t tag)
{
    if (editor) editor->beginEdit(tag);
}

void CFrame::endEdit(int32_t tag)
{
    if (editor) editor->endEdit(tag);
}

void CFrame::invalidateDirtyViews(CView* view)
{
    // A hidden view is skipped with its subtree. A dirty view is invalidated whole without
    // visiting its children, whose area that repaint covers. The frame itself is only walked; idle
    // handles its own dirtiness.
    if (!view->isVisible()) return;
    if (view != this && view->isDirty()) {
        view->invalid();
        return;
    }
    // No copy of the child list: invalidating only queues rectangles with the
    // platform window, so nothing in this walk can change the tree.
    if (auto* container = dynamic_cast<CViewContainer*>(view))
        container->forEachChild([this](CView* child) { invalidateDirtyViews(child); });
}

void CFrame::idle()
{
    // Keeps the frame alive until idle returns, whatever is released meanwhile.
    SharedPointer<CFrame> guard(this);
    if (isDirty()) invalid();
    invalidateDirtyViews(this);
    if (platformFrame) platformFrame->flush();
}

void CFrame::setFocusView(CView* view)
{
    if (view == focusView) return;
    CView* previous = focusView;
    focusView = view;
    if (previous) {
        previous->looseFocus();
        // The ring is a 1-pixel stroke around the view grown by 1, so growing by 2 covers it.
        if (focusDrawing) invalidRect(previous->getGlobalViewSize().extend(2, 2));
    }
    // looseFocus may have moved the focus on.
    if (view && focusView == view) {
        view->takeFocus();
        if (focusDrawing) invalidRect(view->getGlobalViewSize().extend(2, 2));
    }
    // The window hears only a change between no focus and some focus, not a move between views.
    if (platformFrame && (previous != nullptr) != (focusView != nullptr))
        platformFrame->setKeyboardFocus(focusView != nullptr);
}

void CFrame::onActivate(bool state)
{
    // A change repaints only the focus ring, the one thing that depends on this flag.
    if (active == state) return;
    active = state;
    if (focusDrawing && focusView) invalidRect(focusView->getGlobalViewSize().extend(2, 2));
}

void CFrame::onWindowActivate(bool state)
{
    if (windowActive == state) return;
    windowActive = state;
    if (focusDrawing && focusView) invalidRect(focusView->getGlobalViewSize().extend(2, 2));
}

void CFrame::setFocusDrawingEnabled(bool state)
{
    if (focusDrawing == state) return;
    focusDrawing = state;
    invalid();
}

void CFrame::registerViewAddedRemovedObserver(IViewAddedRemovedObserver* observer)
{
    addUnique(viewObservers, observer);
}

void CFrame::unregisterViewAddedRemovedObserver(IViewAddedRemovedObserver* observer)
{
    removeItem(viewObservers, observer);
}

void CFrame::registerMouseObserver(IMouseObserver* observer)
{
    addUnique(mouseObservers, observer);
}

void CFrame::unregisterMouseObserver(IMouseObserver* observer)
{
    removeItem(mouseObservers, observer);
}

void CFrame::registerKeyboardHook(IKeyboardHook* hook) { addUnique(keyboardHooks, hook); }

void CFrame::unregisterKeyboardHook(IKeyboardHook* hook) { removeItem(keyboardHooks, hook); }

void CFrame::enableTooltips(bool /*state*/, uint32_t /*delayMilliseconds*/) {}

void CFrame::onViewAdded(CView* view)
{
    auto observers = viewObservers;
    for (auto* observer : observers) observer->onViewAdded(this, view);
}

void CFrame::onViewRemoved(CView* view)
{
    // Every pointer naming the leaving view is cleared, so no later event reaches it.
    if (view == focusView) {
        focusView = nullptr;
        // The window gives the keyboard back to the host.
        if (platformFrame) platformFrame->setKeyboardFocus(false);
    }
    if (view == mouseOverView) mouseOverView = nullptr;
    if (view == modalView) {
        modalView = nullptr;
        // A pending modal press goes too, so the next release is not taken for the end of a modal
        // drag.
        modalMouseDown = false;
    }
    auto observers = viewObservers;
    for (auto* observer : observers) observer->onViewRemoved(this, view);
}

void CFrame::drawRect(CDrawContext* context, const CRect& updateRect)
{
    CViewContainer::drawRect(context, updateRect);
    // Drawn after the children, so it lies on top, and only with focus drawing on, a focus view
    // set and both activation flags true.
    if (focusDrawing && focusView && active && windowActive) {
        CRect ring = focusView->getGlobalViewSize();
        if (ring.rectOverlap(updateRect)) {
            // Save and restore keep the ring's colour, width and clip out of later drawing.
            context->saveGlobalState();
            context->setClipRect(updateRect);
            context->setFrameColor(focusColor);
            context->setLineWidth(1);
            context->drawRect(ring.extend(1, 1), kDrawStroked);
            context->restoreGlobalState();
        }
    }
}

void CFrame::invalidRect(const CRect& rect)
{
    if (!isAttached() || !platformFrame) return;
    CRect windowRect(rect);
    // Converted from frame to window coordinates, limited to the frame's rectangle and made
    // integral; an area wholly outside queues nothing.
    childToParent(windowRect);
    windowRect.bound(viewSize);
    if (!windowRect.isEmpty()) platformFrame->invalidRect(windowRect.makeIntegral());
}

bool CFrame::modalDispatchTarget(CPoint& where, SharedPointer<CView>& target) const
{
    if (!modalView) return false;
    // The strong reference keeps the modal view alive through its handler.
    target = modalView;
    parentToChild(where);
    return true;
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    SharedPointer<CFrame> guard(this);
    CPoint local(where);
    SharedPointer<CView> modal;
    if (modalDispatchTarget(local, modal)) {
        CMouseEventResult result = modal->onMouseDown(local, buttons);
        // Only when the modal view took the press are moves and the release sent to it; otherwise
        // both are swallowed as handled.
        modalMouseDown = result == kMouseEventHandled;
        return result;
    }
    // Observers see the press in window coordinates first; the first to handle it ends the
    // dispatch, before any focus change.
    for (auto* observer : std::vector<IMouseObserver*>(mouseObservers))
        if (observer->onMouseDown(this, where, buttons) == kMouseEventHandled)
            return kMouseEventHandled;
    if (focusView && !focusView->getGlobalViewSize().pointInside(where)) setFocusView(nullptr);
    return CViewContainer::onMouseDown(where, buttons);
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    SharedPointer<CFrame> guard(this);
    CPoint local(where);
    SharedPointer<CView> modal;
    if (modalDispatchTarget(local, modal))
        return modalMouseDown ? modal->onMouseMoved(local, buttons) : kMouseEventHandled;
    for (auto* observer : std::vector<IMouseObserver*>(mouseObservers))
        observer->onMouseMoved(this, where, buttons);
    // Hover is tracked only while no view holds the mouse. During a drag the hover view stays, and
    // a hover move reports not handled.
    if (!getMouseDownView()) {
        setMouseOverView(getViewAt(where, true), where, buttons);
        return kMouseEventNotHandled;
    }
    return CViewContainer::onMouseMoved(where, buttons);
}

void CFrame::setMouseOverView(CView* view, const CPoint& where, const CButtonState& buttons)
{
    if (view == mouseOverView) return;
    if (SharedPointer<CView> previous = mouseOverView) {
        // Cleared first and held by a strong reference, so the leaving view survives its handler.
        // Exit always comes before enter, and each view gets the point in its own coordinates.
        mouseOverView = nullptr;
        CPoint local(where);
        previous->frameToLocal(local);
        previous->onMouseExited(local, buttons);
        for (auto* observer : std::vector<IMouseObserver*>(mouseObservers))
            observer->onMouseExited(previous, this);
    }
    mouseOverView = view;
    if (SharedPointer<CView> next = view) {
        CPoint local(where);
        next->frameToLocal(local);
        next->onMouseEntered(local, buttons);
        for (auto* observer : std::vector<IMouseObserver*>(mouseObservers))
            observer->onMouseEntered(next, this);
    }
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    SharedPointer<CFrame> guard(this);
    CPoint local(where);
    SharedPointer<CView> modal;
    if (modalDispatchTarget(local, modal)) {
        if (!modalMouseDown) return kMouseEventHandled;
        modalMouseDown = false;
        return modal->onMouseUp(local, buttons);
    }
    return CViewContainer::onMouseUp(where, buttons);
}

bool CFrame::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                     const CButtonState& buttons)
{
    SharedPointer<CFrame> guard(this);
    CPoint local(where);
    SharedPointer<CView> modal;
    if (modalDispatchTarget(local, modal)) return modal->onWheel(local, axis, distance, buttons);
    return CViewContainer::onWheel(where, axis, distance, buttons);
}

int32_t CFrame::onKeyDown(VstKeyCode& keyCode)
{
    SharedPointer<CFrame> guard(this);
    // Hooks run first, in registration order, and the first result other than -1 wins. Then the
    // modal view gets the key, otherwise the focus view; -1 means nobody took the key.
    for (auto* hook : std::vector<IKeyboardHook*>(keyboardHooks)) {
        int32_t result = hook->onKeyDown(keyCode, this);
        if (result != -1) return result;
    }
    if (modalView) return SharedPointer<CView>(modalView)->onKeyDown(keyCode);
    if (focusView) return SharedPointer<CView>(focusView)->onKeyDown(keyCode);
    return -1;
}

int32_t CFrame::onKeyUp(VstKeyCode& keyCode)
{
    SharedPointer<CFrame> guard(this);
    for (auto* hook : std::vector<IKeyboardHook*>(keyboardHooks)) {
        int32_t result = hook->onKeyUp(keyCode, this);
        if (result != -1) return result;
    }
    if (modalView) return SharedPointer<CView>(modalView)->onKeyUp(keyCode);
    if (focusView) return SharedPointer<CView>(focusView)->onKeyUp(keyCode);
    return -1;
}

void CFrame::platformDrawRect(CDrawContext* context, const CRect& rect)
{
    // Each window paint is clipped to the damaged area, and any state the views change is
    // discarded afterwards.
    context->saveGlobalState();
    context->setClipRect(rect);
    drawRect(context, rect);
    context->restoreGlobalState();
}

CMouseEventResult CFrame::platformOnMouseDown(CPoint& where, const CButtonState& buttons)
{
    return onMouseDown(where, buttons);
}

CMouseEventResult CFrame::platformOnMouseMoved(CPoint& where, const CButtonState& buttons)
{
    return onMouseMoved(where, buttons);
}

CMouseEventResult CFrame::platformOnMouseUp(CPoint& where, const CButtonState& buttons)
{
    return onMouseUp(where, buttons);
}

CMouseEventResult CFrame::platformOnMouseExited(CPoint& where, const CButtonState& buttons)
{
    // The pointer leaving the window gives the last hovered view and the observers an exit.
    setMouseOverView(nullptr, where, buttons);
    return kMouseEventHandled;
}

bool CFrame::platformOnMouseWheel(const CPoint& where, const CMouseWheelAxis& axis,
                                  const float& distance, const CButtonState& buttons)
{
    return onWheel(where, axis, distance, buttons);
}

bool CFrame::platformOnKeyDown(VstKeyCode& keyCode) { return onKeyDown(keyCode) != -1; }

bool CFrame::platformOnKeyUp(VstKeyCode& keyCode) { return onKeyUp(keyCode) != -1; }

}  // namespace VSTGUI
