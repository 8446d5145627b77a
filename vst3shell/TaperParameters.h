#pragma once

// Host-side parameter objects for kernel parameters whose taper is not linear,
// and a read-only meter parameter. Hosts use them to show values as text, to
// parse typed-in values and to convert between normalized (0..1) and actual
// values; the controller uses the same conversions when it hands a value to
// the kernel.
//
// The log and anti-log laws here are floor-corrected: normalized 0 and 1 map
// exactly to the range ends, unlike the kernel's own conversion, so host
// display and kernel value differ slightly in between. Intermediate results
// are rounded to single precision where the kernel's float storage would.
// Main thread only, like every controller object.

#include "public.sdk/source/vst/vstparameters.h"

namespace Steinberg {
namespace Vst {
namespace PluginShell {

// Shared part of the three taper classes: the actual range, construction and
// the text conversions, which print and scan the actual value.
class TaperedParameter : public Parameter {
public:
    // `units` may be none. The default and current normalized values both
    // become toNormalized(defaultActual) of the derived class's law.
    TaperedParameter(const TChar* title, ParamID tag, const TChar* units, ParamValue minimum,
                     ParamValue maximum, int32 stepCount, int32 flags, UnitID unitId);

    virtual ParamValue getMin() const { return minPlain; }
    virtual void setMin(ParamValue value) { minPlain = value; }
    virtual ParamValue getMax() const { return maxPlain; }
    virtual void setMax(ParamValue value) { maxPlain = value; }

    // The actual value, printed at the display precision.
    void toString(ParamValue valueNormalized, String128 string) const override;
    // A number typed as actual value, clamped to the range; false when the
    // text holds no finite number.
    bool fromString(const TChar* string, ParamValue& valueNormalized) const override;

    OBJ_METHODS(TaperedParameter, Parameter)

protected:
    // Derived constructors call it once their law is in place.
    void startAt(ParamValue defaultActual);
    ParamValue plainFromFraction(double fraction) const
    {
        return minPlain + (maxPlain - minPlain) * fraction;
    }

    ParamValue minPlain;
    ParamValue maxPlain;
};

class LogParameter : public TaperedParameter {
public:
    LogParameter(const TChar* title, ParamID tag, const TChar* units, ParamValue minimum,
                 ParamValue maximum, ParamValue defaultActual, int32 stepCount = 0,
                 int32 flags = ParameterInfo::kCanAutomate, UnitID unitId = kRootUnitId);
    // Normalized values outside 0..1 clamp to the range ends.
    ParamValue toPlain(ParamValue valueNormalized) const override;
    ParamValue toNormalized(ParamValue plainValue) const override;
    OBJ_METHODS(LogParameter, TaperedParameter)
};

class AntiLogParameter : public TaperedParameter {
public:
    AntiLogParameter(const TChar* title, ParamID tag, const TChar* units, ParamValue minimum,
                     ParamValue maximum, ParamValue defaultActual, int32 stepCount = 0,
                     int32 flags = ParameterInfo::kCanAutomate, UnitID unitId = kRootUnitId);
    ParamValue toPlain(ParamValue valueNormalized) const override;
    ParamValue toNormalized(ParamValue plainValue) const override;
    OBJ_METHODS(AntiLogParameter, TaperedParameter)
};

// Equal ratios per normalized step: minimum * (maximum / minimum)^normalized.
// The minimum must be above 0. Normalized values are not clamped here.
class VoltOctaveParameter : public TaperedParameter {
public:
    VoltOctaveParameter(const TChar* title, ParamID tag, const TChar* units, ParamValue minimum,
                        ParamValue maximum, ParamValue defaultActual, int32 stepCount = 0,
                        int32 flags = ParameterInfo::kCanAutomate, UnitID unitId = kRootUnitId);
    ParamValue toPlain(ParamValue valueNormalized) const override;
    ParamValue toNormalized(ParamValue plainValue) const override;
    OBJ_METHODS(VoltOctaveParameter, TaperedParameter)
};

// A meter or output value: read-only for the host, shown with three decimals,
// or as minus infinity at and below 0.0001. Its conversions are the identity.
class PeakParameter : public Parameter {
public:
    PeakParameter(int32 flags, ParamID tag, const TChar* title);
    void toString(ParamValue valueNormalized, String128 string) const override;
    // Meters cannot be typed in: always false.
    bool fromString(const TChar* string, ParamValue& valueNormalized) const override;
    OBJ_METHODS(PeakParameter, Parameter)
};

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
