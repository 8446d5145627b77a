#pragma once

#include "CRect.h"
#include "VSTGUIBase.h"

#include <vector>

namespace VSTGUI {

// A recorded outline; a draw context replays it. Independent of any drawing
// library so that views can build paths without knowing the platform.
class CGraphicsPath : public CBaseObject {
public:
    enum class ElementKind { kBeginSubpath, kLine, kArc, kRect, kEllipse, kRoundRect, kClose };
    struct Element {
        ElementKind kind;
        CRect rect;             // kRect, kEllipse, kRoundRect, kArc (bounds of the circle)
        CPoint point;           // kBeginSubpath, kLine
        double radius = 0;      // kRoundRect
        double startAngle = 0;  // kArc, degrees, clockwise from 3 o'clock
        double endAngle = 0;
    };

    void beginSubpath(const CPoint& p) { elements.push_back({ElementKind::kBeginSubpath, {}, p}); }
    void addLine(const CPoint& p) { elements.push_back({ElementKind::kLine, {}, p}); }
    void addRect(const CRect& r) { elements.push_back({ElementKind::kRect, r, {}}); }
    void addEllipse(const CRect& r) { elements.push_back({ElementKind::kEllipse, r, {}}); }
    void addRoundRect(const CRect& r, double radius)
    {
        elements.push_back({ElementKind::kRoundRect, r, {}, radius});
    }
    void addArc(const CRect& r, double startDegrees, double endDegrees)
    {
        elements.push_back({ElementKind::kArc, r, {}, 0, startDegrees, endDegrees});
    }
    void closeSubpath() { elements.push_back({ElementKind::kClose, {}, {}}); }
    const std::vector<Element>& getElements() const { return elements; }
    // Bounds of the rectangles and points the path was built from.
    CRect getBoundingBox() const;

private:
    std::vector<Element> elements;
};

inline CRect CGraphicsPath::getBoundingBox() const
{
    CRect bounds;
    bool first = true;
    auto add = [&](const CRect& r) {
        if (first) {
            bounds = r;
            first = false;
        } else {
            bounds.left = std::min(bounds.left, r.left);
            bounds.top = std::min(bounds.top, r.top);
            bounds.right = std::max(bounds.right, r.right);
            bounds.bottom = std::max(bounds.bottom, r.bottom);
        }
    };
    for (const auto& e : elements) {
        if (e.kind == ElementKind::kBeginSubpath || e.kind == ElementKind::kLine)
            add(CRect(e.point.x, e.point.y, e.point.x, e.point.y));
        else if (e.kind != ElementKind::kClose)
            add(e.rect);
    }
    return bounds;
}

}  // namespace VSTGUI
