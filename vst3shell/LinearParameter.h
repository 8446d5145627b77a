#pragma once

// Host-side parameter object for a kernel parameter with a linear taper (and
// the shell's Bypass): the SDK's range parameter, with the value texts of
// ParameterText.h, the same in every locale. Main thread only.

#include "public.sdk/source/vst/vstparameters.h"

namespace Steinberg {
namespace Vst {
namespace PluginShell {

class LinearParameter : public RangeParameter {
public:
    using RangeParameter::RangeParameter;

    // Without steps, the actual value at the display precision; with steps,
    // as the SDK shows them (whole numbers, or On/Off for one step).
    void toString(ParamValue normalized, String128 string) const override;
    // Without steps, a number typed as actual value, clamped to the range;
    // false when the text holds no finite number. With steps, as the SDK.
    bool fromString(const TChar* string, ParamValue& valueNormalized) const override;

    OBJ_METHODS(LinearParameter, RangeParameter)
};

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
