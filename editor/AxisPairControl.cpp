/*
 * Converts between an XY pad's single control value and its two axes, delegating both directions
 * to CXYPad.
 */
#include "AxisPairControl.h"

#include "lib/controls/CXYPad.h"

namespace VSTGUI {

XYPadValue XYPadValue::decode(float value)
{
    XYPadValue result;
    CXYPad::calculateXY(value, result.x, result.y);
    return result;
}

float XYPadValue::encode(float x, float y) { return CXYPad::calculateValue(x, y); }

}  // namespace VSTGUI
