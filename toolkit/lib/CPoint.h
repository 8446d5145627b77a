/*
 * Represents a 2D point or size whose x and y are plain public fields. Each mutator changes the
 * point in place and returns *this, so calls can be chained.
 */
#pragma once

#include "VSTGUIBase.h"

namespace VSTGUI {

struct CPoint {
    CCoord x = 0;
    CCoord y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(CCoord px, CCoord py) : x(px), y(py) {}

    CPoint& offset(CCoord dx, CCoord dy)
    {
        x += dx;
        y += dy;
        return *this;
    }
    CPoint& offset(const CPoint& delta) { return offset(delta.x, delta.y); }
    // Sets both coordinates at once; CGraphicsTransform::transform uses this to write back its
    // result.
    CPoint& operator()(CCoord px, CCoord py)
    {
        x = px;
        y = py;
        return *this;
    }
    CPoint operator+(const CPoint& other) const { return {x + other.x, y + other.y}; }
    CPoint operator-(const CPoint& other) const { return {x - other.x, y - other.y}; }
    CPoint& operator+=(const CPoint& other) { return offset(other); }
    // Subtracts by offsetting with the negated components, so (5, 5) -= (2, 3) gives (3, 2).
    CPoint& operator-=(const CPoint& other) { return offset(-other.x, -other.y); }
    bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const CPoint& other) const { return !(*this == other); }
};

}  // namespace VSTGUI
