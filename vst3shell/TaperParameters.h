#pragma once

// Host-side parameter objects for kernel parameters whose taper is not linear,
// and a read-only meter parameter. Hosts use them to show values as text, to
// parse typed-in values and to convert between normalized (0..1) and actual
// values; the controller uses the same conversions when it hands a value to
// the kernel.
//
// The conversions are the kernel's own taper laws (TaperLaws.h), computed in
// double: the value a host is shown is the value the kernel applies, every
// result lies in the range, and actual -> normalized is the exact inverse.
// Main thread only, like every controller object.

#include "TaperLaws.h"

#include "public.sdk/source/vst/vstparameters.h"

namespace Steinberg {
namespace Vst {
namespace PluginShell {

// Shared part of the three taper classes: the actual range, the law,
// construction and the text conversions, which print and scan the actual
// value.
class TaperedParameter : public Parameter {
public:
    // `units` may be none. The default and current normalized values both
    // become toNormalized(defaultActual).
    TaperedParameter(const TChar* title, ParamID tag, const TChar* units, TaperKind taper,
                     ParamValue minimum, ParamValue maximum, ParamValue defaultActual,
                     int32 stepCount, int32 flags, UnitID unitId);

    virtual ParamValue getMin() const { return minPlain; }
    virtual void setMin(ParamValue value) { minPlain = value; }
    virtual ParamValue getMax() const { return maxPlain; }
    virtual void setMax(ParamValue value) { maxPlain = value; }

    // The taper law; any input (NaN, infinities, beyond 0..1 or the range)
    // gives a result in the range, NaN the minimum (normalized 0).
    ParamValue toPlain(ParamValue valueNormalized) const override;
    ParamValue toNormalized(ParamValue plainValue) const override;

    // The actual value, printed at the display precision.
    void toString(ParamValue valueNormalized, String128 string) const override;
    // A number typed as actual value, clamped to the range; false when the
    // text holds no finite number.
    bool fromString(const TChar* string, ParamValue& valueNormalized) const override;

    OBJ_METHODS(TaperedParameter, Parameter)

protected:
    ParamValue minPlain;
    ParamValue maxPlain;
    TaperKind taperKind;
};

class LogParameter : public TaperedParameter {
public:
    LogParameter(const TChar* title, ParamID tag, const TChar* units, ParamValue minimum,
                 ParamValue maximum, ParamValue defaultActual, int32 stepCount = 0,
                 int32 flags = ParameterInfo::kCanAutomate, UnitID unitId = kRootUnitId);
    OBJ_METHODS(LogParameter, TaperedParameter)
};

class AntiLogParameter : public TaperedParameter {
public:
    AntiLogParameter(const TChar* title, ParamID tag, const TChar* units, ParamValue minimum,
                     ParamValue maximum, ParamValue defaultActual, int32 stepCount = 0,
                     int32 flags = ParameterInfo::kCanAutomate, UnitID unitId = kRootUnitId);
    OBJ_METHODS(AntiLogParameter, TaperedParameter)
};

// Equal ratios per normalized step: minimum * (maximum / minimum)^normalized.
// A range that contains 0 makes it linear.
class VoltOctaveParameter : public TaperedParameter {
public:
    VoltOctaveParameter(const TChar* title, ParamID tag, const TChar* units, ParamValue minimum,
                        ParamValue maximum, ParamValue defaultActual, int32 stepCount = 0,
                        int32 flags = ParameterInfo::kCanAutomate, UnitID unitId = kRootUnitId);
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
