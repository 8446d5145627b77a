/*
 * Represents an axis-aligned rectangle stored as its four edges. Geometry helpers move, resize,
 * intersect and unite it in place, each returning *this for chaining. Because right and bottom are
 * exclusive, a rectangle of zero width or height counts as empty and contains no point.
 */
#pragma once

#include "CPoint.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {

// Axis-aligned rectangle; right and bottom are exclusive edges, so a
// rectangle (0, 0, 10, 10) covers 10 x 10 pixels.
struct CRect {
    CCoord left = 0;
    CCoord top = 0;
    CCoord right = 0;
    CCoord bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(CCoord l, CCoord t, CCoord r, CCoord b) : left(l), top(t), right(r), bottom(b)
    {
    }
    // The second point is a size, not a corner: origin (5, 5) with size (10, 4) gives (5, 5, 15,
    // 9).
    CRect(const CPoint& origin, const CPoint& size)
        : left(origin.x), top(origin.y), right(origin.x + size.x), bottom(origin.y + size.y)
    {
    }

    CRect& operator()(CCoord l, CCoord t, CCoord r, CCoord b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
        return *this;
    }
    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CRect& o) const { return !(*this == o); }

    CCoord getWidth() const { return right - left; }
    CCoord getHeight() const { return bottom - top; }
    // Only right moves; left stays fixed.
    CRect& setWidth(CCoord width)
    {
        right = left + width;
        return *this;
    }
    CRect& setHeight(CCoord height)
    {
        bottom = top + height;
        return *this;
    }
    CPoint getTopLeft() const { return {left, top}; }
    CPoint getTopRight() const { return {right, top}; }
    CPoint getBottomLeft() const { return {left, bottom}; }
    CPoint getBottomRight() const { return {right, bottom}; }
    CPoint getSize() const { return {getWidth(), getHeight()}; }
    CPoint getCenter() const { return {left + getWidth() / 2., top + getHeight() / 2.}; }
    CRect& setTopLeft(const CPoint& p)
    {
        left = p.x;
        top = p.y;
        return *this;
    }
    CRect& setSize(const CPoint& size)
    {
        right = left + size.x;
        bottom = top + size.y;
        return *this;
    }

    CRect& offset(CCoord dx, CCoord dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    CRect& offset(const CPoint& delta) { return offset(delta.x, delta.y); }
    // Translates by the difference, so the size is kept: (10, 10, 30, 20).moveTo(0, 5) gives (0,
    // 5, 20, 15).
    CRect& moveTo(CCoord x, CCoord y) { return offset(x - left, y - top); }
    CRect& moveTo(const CPoint& p) { return moveTo(p.x, p.y); }
    // Moves the rectangle so that its top-left corner is the origin.
    CRect& originize() { return offset(-left, -top); }
    // Positive values shrink the rectangle on both sides, so each dimension loses twice the
    // amount. Negative values grow it, which is how extend works.
    CRect& inset(CCoord dx, CCoord dy)
    {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    CRect& extend(CCoord dx, CCoord dy) { return inset(-dx, -dy); }

    // An inverted rectangle also counts as empty, as do zero-width and zero-height ones.
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool pointInside(const CPoint& p) const
    {
        // Right and bottom edges are excluded: (10, 5) is outside (0, 0, 10, 10).
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    bool rectOverlap(const CRect& o) const
    {
        // Strict comparisons mean that rectangles which only share an edge, such as (0, 0, 10, 10)
        // and (10, 0, 20, 10), do not overlap.
        return right > o.left && left < o.right && bottom > o.top && top < o.bottom;
    }
    // Intersection; an empty result collapses to a zero-size rectangle.
    CRect& bound(const CRect& o)
    {
        left = std::max(left, o.left);
        top = std::max(top, o.top);
        // Clamping right to at least the new left keeps a disjoint result non-inverted.
        // Intersecting (0, 0, 10, 10) with (20, 20, 30, 30) yields the zero-size (20, 20, 20, 20).
        right = std::max(left, std::min(right, o.right));
        bottom = std::max(top, std::min(bottom, o.bottom));
        return *this;
    }
    CRect& unite(const CRect& o)
    {
        // Empty rectangles add no area, so an empty operand is ignored and an empty receiver takes
        // the other rectangle whole; its stale edges never widen the union.
        if (o.isEmpty()) return *this;
        if (isEmpty()) return *this = o;
        left = std::min(left, o.left);
        top = std::min(top, o.top);
        right = std::max(right, o.right);
        bottom = std::max(bottom, o.bottom);
        return *this;
    }
    // Grows the rectangle outwards to whole pixels.
    CRect& makeIntegral()
    {
        // Floor on the leading edges and ceil on the trailing ones, so (0.5, 1.2, 9.3, 9.8)
        // becomes (0, 1, 10, 10).
        left = std::floor(left);
        top = std::floor(top);
        right = std::ceil(right);
        bottom = std::ceil(bottom);
        return *this;
    }
    CRect& normalize()
    {
        // Swaps only the pair that is inverted, so (10, 0, 0, 5) becomes (0, 0, 10, 5).
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
        return *this;
    }
};

}  // namespace VSTGUI
