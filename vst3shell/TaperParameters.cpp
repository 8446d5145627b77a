#include "TaperParameters.h"

#include "ParameterText.h"
#include "TaperConstants.h"

#include "base/source/fstring.h"
#include "pluginterfaces/base/ustring.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

namespace {

using namespace TaperConstants;

// Rounds to single precision and widens back, as the kernel's float storage does.
double narrow(double value) { return static_cast<double>(static_cast<float>(value)); }

void copyTitle(String128 destination, const TChar* source)
{
    UString(destination, str16BufferSize(String128)).assign(source != nullptr ? source : STR16(""));
}

}  // namespace

// --- TaperedParameter ---------------------------------------------------------

TaperedParameter::TaperedParameter(const TChar* title, ParamID tag, const TChar* units,
                                   ParamValue minimum, ParamValue maximum, int32 stepCount,
                                   int32 flags, UnitID unitId)
    : minPlain(minimum), maxPlain(maximum)
{
    copyTitle(info.title, title);
    if (units != nullptr) {
        copyTitle(info.units, units);
    }
    info.stepCount = stepCount;
    info.flags = flags;
    info.id = tag;
    info.unitId = unitId;
}

void TaperedParameter::startAt(ParamValue defaultActual)
{
    info.defaultNormalizedValue = toNormalized(defaultActual);
    valueNormalized = info.defaultNormalizedValue;
}

void TaperedParameter::toString(ParamValue normalized, String128 string) const
{
    writeNumberText(toPlain(normalized), precision, string);
}

bool TaperedParameter::fromString(const TChar* string, ParamValue& normalized) const
{
    if (string == nullptr) {
        return false;
    }
    const auto actual = leadingNumber(string);
    if (!actual || !std::isfinite(*actual)) {
        return false;
    }
    // Clamped first: the laws are defined on the range only (volt/octave
    // takes a logarithm of the value).
    normalized = toNormalized(
        std::clamp(*actual, std::min(minPlain, maxPlain), std::max(minPlain, maxPlain)));
    return true;
}

// --- LogParameter ---------------------------------------------------------------

LogParameter::LogParameter(const TChar* title, ParamID tag, const TChar* units, ParamValue minimum,
                           ParamValue maximum, ParamValue defaultActual, int32 stepCount,
                           int32 flags, UnitID unitId)
    : TaperedParameter(title, tag, units, minimum, maximum, stepCount, flags, unitId)
{
    startAt(defaultActual);
}

ParamValue LogParameter::toNormalized(ParamValue plain) const
{
    const float fraction = static_cast<float>((plain - minPlain) / (maxPlain - minPlain));
    if (!(fraction > 0.0f)) {
        return 0.0;
    }
    if (fraction >= 1.0f) {
        return 1.0;
    }
    const double exponent = static_cast<double>(fraction - 1.0f);
    return narrow((std::pow(10.0, kTaperSlopeInverse * exponent) - kTaperFloor) * kLogNormScale);
}

ParamValue LogParameter::toPlain(ParamValue normalized) const
{
    const double n = narrow(normalized);
    double fraction = 0.0;
    if (n >= 1.0) {
        fraction = 1.0;
    } else if (n > 0.0) {
        fraction = narrow((kTaperSlope * std::log10(n + kTaperFloor) + 1.0) * kLogPlainScale);
    }
    return plainFromFraction(fraction);
}

// --- AntiLogParameter -------------------------------------------------------------

AntiLogParameter::AntiLogParameter(const TChar* title, ParamID tag, const TChar* units,
                                   ParamValue minimum, ParamValue maximum, ParamValue defaultActual,
                                   int32 stepCount, int32 flags, UnitID unitId)
    : TaperedParameter(title, tag, units, minimum, maximum, stepCount, flags, unitId)
{
    startAt(defaultActual);
}

ParamValue AntiLogParameter::toNormalized(ParamValue plain) const
{
    const float fraction = static_cast<float>((plain - minPlain) / (maxPlain - minPlain));
    if (!(fraction > 0.0f)) {
        return 0.0;
    }
    if (fraction >= 1.0f) {
        return 1.0;
    }
    const double widened = static_cast<double>(fraction);
    return narrow((1.0 - std::pow(10.0, -kTaperSlopeInverse * widened)) * kLogNormScale);
}

ParamValue AntiLogParameter::toPlain(ParamValue normalized) const
{
    const float n = static_cast<float>(normalized);
    double fraction = 0.0;
    if (n >= 1.0f) {
        fraction = 1.0;
    } else if (n > 0.0f) {
        const double complement = static_cast<double>(1.0f - n);
        const double curve = narrow(kAntiLogOffset - (kAntiLogScale * kTaperSlope) *
                                                         std::log10(complement + kTaperFloor));
        fraction = std::min(1.0, curve);
    }
    return plainFromFraction(fraction);
}

// --- VoltOctaveParameter ------------------------------------------------------------

VoltOctaveParameter::VoltOctaveParameter(const TChar* title, ParamID tag, const TChar* units,
                                         ParamValue minimum, ParamValue maximum,
                                         ParamValue defaultActual, int32 stepCount, int32 flags,
                                         UnitID unitId)
    : TaperedParameter(title, tag, units, minimum, maximum, stepCount, flags, unitId)
{
    startAt(defaultActual);
}

ParamValue VoltOctaveParameter::toNormalized(ParamValue plain) const
{
    const double octaves = std::log2(narrow(plain) / minPlain) / std::log2(maxPlain / minPlain);
    const double raised = narrow(std::max(narrow(octaves), 0.0));
    return narrow(std::min(raised, 1.0));
}

ParamValue VoltOctaveParameter::toPlain(ParamValue normalized) const
{
    const double n = narrow(normalized);
    const double ratio = std::exp2(n * std::log2(maxPlain / minPlain));
    const double plain = narrow(ratio * minPlain);
    const double span = narrow(maxPlain - minPlain);
    return plainFromFraction(narrow((plain - minPlain) / span));
}

// --- PeakParameter ------------------------------------------------------------------

PeakParameter::PeakParameter(int32 flags, ParamID tag, const TChar* title)
{
    copyTitle(info.title, title);
    info.flags = flags;
    info.id = tag;
    info.stepCount = 0;
    info.defaultNormalizedValue = 0.5;
    info.unitId = kRootUnitId;
    valueNormalized = 1.0;
}

void PeakParameter::toString(ParamValue normalized, String128 string) const
{
    std::string text = "-\xE2\x88\x9E";  // minus sign and U+221E, in UTF-8
    if (normalized > 0.0001) {
        text = NumberText::fixed(static_cast<double>(static_cast<float>(normalized)), 3);
    }
    String converted(text.c_str());
    converted.toWideString(kCP_Utf8);
    converted.copyTo16(string, 0, 127);
}

bool PeakParameter::fromString(const TChar* /*string*/, ParamValue& /*normalized*/) const
{
    return false;
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
