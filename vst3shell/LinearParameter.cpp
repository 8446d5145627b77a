/*
 * Continuous parameters get point-separated texts from ParameterText.h; stepped ones keep
 * RangeParameter's texts.
 */
#include "LinearParameter.h"

#include "ParameterText.h"

#include <algorithm>
#include <cmath>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

void LinearParameter::toString(ParamValue normalized, String128 string) const
{
    if (info.stepCount > 0) {
        RangeParameter::toString(normalized, string);
        return;
    }
    writeNumberText(toPlain(normalized), precision, string);
}

bool LinearParameter::fromString(const TChar* string, ParamValue& normalized) const
{
    // One step still parses typed numbers: "0.7" is clamped, then normalized, while toString shows
    // it the SDK's way.
    if (info.stepCount > 1) {
        return RangeParameter::fromString(string, normalized);
    }
    const auto actual = leadingNumber(string);
    if (!actual || !std::isfinite(*actual)) {
        return false;
    }
    normalized = toNormalized(std::clamp(*actual, getMin(), getMax()));
    return true;
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
