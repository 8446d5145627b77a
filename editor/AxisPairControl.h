#pragma once

// A control that stands for two parameters, one per axis (an XY pad): the GUI
// binds, reports and shows each axis under its own parameter id, and the
// control's one value carries both axes packed as XYPadValue says.

#include <cstdint>

namespace VSTGUI {

// Both axes in one value (three decimals each); y grows downwards. The
// packing itself is CXYPad's, so the plain pad and every axis-pair control
// always agree.
struct XYPadValue {
    float x = 0.f;
    float y = 0.f;
    static XYPadValue decode(float value);
    static float encode(float x, float y);
};

class IAxisPairControl {
public:
    virtual ~IAxisPairControl() = default;
    // The parameter id of each axis; -1 for an axis without one.
    virtual int32_t getXTag() const = 0;
    virtual int32_t getYTag() const = 0;
};

}  // namespace VSTGUI
