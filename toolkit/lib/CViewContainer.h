#pragma once

#include "CView.h"

#include <functional>
#include <vector>

namespace VSTGUI {

enum CViewContainerBackgroundColorDrawStyle {
    kDrawStroked_Background = 0,
    kDrawFilled_Background,
    kDrawFilledAndStroked_Background,
};

// A view holding child views. Children are positioned in the container's own
// coordinates: a child at (0, 0) sits at the container's top-left corner. An
// optional transform (for example a uniform scale) applies to the children.
// Unless transparent, the container paints its background colour and then
// its background bitmap under the children.
class CViewContainer : public CView {
public:
    explicit CViewContainer(const CRect& size);
    ~CViewContainer() override;
    CViewContainer(const CViewContainer&) = delete;
    CViewContainer& operator=(const CViewContainer&) = delete;

    // Adopts the caller's reference on `view`. False (reference untouched)
    // for null or for a view that already has a parent.
    virtual bool addView(CView* view);
    bool addView(CView* view, CView* before);
    // Detaches `view` and, with `withForget`, drops the container's reference.
    virtual bool removeView(CView* view, bool withForget = true);
    virtual bool removeAll(bool withForget = true);
    size_t getNbViews() const { return children.size(); }
    CView* getView(size_t index) const
    {
        return index < children.size() ? children[index] : nullptr;
    }
    bool hasChildren() const { return !children.empty(); }
    bool isChild(CView* view, bool deep = false) const;
    // Calls `visit` for each child; the list may not change meanwhile.
    void forEachChild(const std::function<void(CView*)>& visit) const;
    // The deepest visible view under `where` (parent coordinates), or null.
    CView* getViewAt(const CPoint& where, bool deep = true) const;

    void setBackgroundColor(const CColor& color);
    const CColor& getBackgroundColor() const { return backgroundColor; }
    void setBackgroundColorDrawStyle(CViewContainerBackgroundColorDrawStyle style);
    CViewContainerBackgroundColorDrawStyle getBackgroundColorDrawStyle() const
    {
        return backgroundColorDrawStyle;
    }
    void setTransform(const CGraphicsTransform& transform);
    const CGraphicsTransform& getTransform() const { return transform; }

    // Coordinate conversion between this container's parent and its children.
    CPoint& parentToChild(CPoint& point) const;
    CPoint& childToParent(CPoint& point) const;
    CRect& childToParent(CRect& rect) const;

    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    // Invalidates the whole container; `invalidRect` takes children's coordinates.
    void invalid() override;
    void invalidRect(const CRect& rect) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    bool attached(CView* parent) override;
    bool removed(CView* parent) override;
    bool hitTest(const CPoint& where, const CButtonState& buttons = CButtonState()) override;

protected:
    virtual void drawBackgroundRect(CDrawContext* context, const CRect& rect);
    CView* getMouseDownView() const { return mouseDownView; }

private:
    std::vector<CView*> children;
    CView* mouseDownView = nullptr;
    CColor backgroundColor = kBlackCColor;
    CViewContainerBackgroundColorDrawStyle backgroundColorDrawStyle =
        kDrawFilledAndStroked_Background;
    CGraphicsTransform transform;
};

}  // namespace VSTGUI
