/*
 * Represents a 2D affine transform as a 2x2 matrix plus a translation. Transforms are composed
 * with operator*, applied to points or to rectangles, and inverted. View containers use them to
 * map between their own and their children's coordinates.
 */
#pragma once

#include "CRect.h"

namespace VSTGUI {

// Affine transform: x' = m11 x + m12 y + dx, y' = m21 x + m22 y + dy.
struct CGraphicsTransform {
    double m11 = 1.;
    double m12 = 0.;
    double m21 = 0.;
    double m22 = 1.;
    double dx = 0.;
    double dy = 0.;

    constexpr CGraphicsTransform() = default;
    constexpr CGraphicsTransform(double a11, double a12, double a21, double a22, double tx,
                                 double ty)
        : m11(a11), m12(a12), m21(a21), m22(a22), dx(tx), dy(ty)
    {
    }

    bool isIdentity() const { return *this == CGraphicsTransform(); }
    bool operator==(const CGraphicsTransform& o) const
    {
        return m11 == o.m11 && m12 == o.m12 && m21 == o.m21 && m22 == o.m22 && dx == o.dx &&
               dy == o.dy;
    }
    bool operator!=(const CGraphicsTransform& o) const { return !(*this == o); }

    CGraphicsTransform& translate(double tx, double ty)
    {
        dx += tx;
        dy += ty;
        return *this;
    }
    // Scaling is applied after the existing transform, so the translation is scaled too:
    // translate(10, 0) followed by scale(2, 2) leaves dx at 20.
    CGraphicsTransform& scale(double sx, double sy)
    {
        *this = CGraphicsTransform(sx, 0, 0, sy, 0, 0) * *this;
        return *this;
    }
    // this applied after `o`.
    CGraphicsTransform operator*(const CGraphicsTransform& o) const
    {
        return {m11 * o.m11 + m12 * o.m21,    m11 * o.m12 + m12 * o.m22,
                m21 * o.m11 + m22 * o.m21,    m21 * o.m12 + m22 * o.m22,
                m11 * o.dx + m12 * o.dy + dx, m21 * o.dx + m22 * o.dy + dy};
    }
    CPoint& transform(CPoint& p) const
    {
        double x = m11 * p.x + m12 * p.y + dx;
        double y = m21 * p.x + m22 * p.y + dy;
        p(x, y);
        return p;
    }
    // Bounding box of the transformed corners.
    CRect& transform(CRect& r) const
    {
        // A rotated or skewed rectangle is not axis-aligned, so all four corners are mapped. For a
        // 90° rotation (0, 1, -1, 0, 0, 0), the rectangle (0, 0, 10, 5) becomes (-5, 0, 0, 10).
        CPoint corners[4] = {r.getTopLeft(), r.getTopRight(), r.getBottomLeft(),
                             r.getBottomRight()};
        for (auto& c : corners) transform(c);
        // Seed the bounds with the first mapped corner rather than the old rectangle, whose edges
        // would otherwise leak into the min/max.
        r = CRect(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
        for (const auto& c : corners) {
            r.left = std::min(r.left, c.x);
            r.right = std::max(r.right, c.x);
            r.top = std::min(r.top, c.y);
            r.bottom = std::max(r.bottom, c.y);
        }
        return r;
    }
    CGraphicsTransform inverse() const
    {
        double det = m11 * m22 - m12 * m21;
        // A singular matrix has no inverse, and the identity is returned in that case, so callers
        // receive a usable transform and get no error.
        if (det == 0.) return {};
        CGraphicsTransform inv(m22 / det, -m12 / det, -m21 / det, m11 / det, 0, 0);
        // The translation of the inverse is the inverted linear part applied to the negated
        // offset. For x' = 2x + 10, this gives dx = -5, that is, x = 0.5x' - 5.
        inv.dx = -(inv.m11 * dx + inv.m12 * dy);
        inv.dy = -(inv.m21 * dx + inv.m22 * dy);
        return inv;
    }
};

}  // namespace VSTGUI
