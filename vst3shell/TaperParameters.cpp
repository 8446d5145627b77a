/*
 * Implements the taper parameter classes and the meter parameter. Each taper class only fixes a
 * TaperKind, and the shared base stores the actual range and law, derives its default through that
 * law, and sends every conversion through taperToActual and taperToNormalized. Text goes out as
 * the actual value at the parameter's precision and comes back through leadingNumber. The meter
 * formats its normalized value directly and accepts no typed text.
 */
#include "TaperParameters.h"

#include "ParameterText.h"

#include "base/source/fstring.h"
#include "pluginterfaces/base/ustring.h"

#include <cmath>
#include <string>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

namespace {

void copyTitle(String128 destination, const TChar* source)
{
    // A null source gives an empty title, and UString keeps the copy within the length of a
    // String128.
    UString(destination, str16BufferSize(String128)).assign(source != nullptr ? source : STR16(""));
}

}  // namespace

// --- TaperedParameter ---------------------------------------------------------

TaperedParameter::TaperedParameter(const TChar* title, ParamID tag, const TChar* units,
                                   TaperKind taper, ParamValue minimum, ParamValue maximum,
                                   ParamValue defaultActual, int32 stepCount, int32 flags,
                                   UnitID unitId)
    : minPlain(minimum), maxPlain(maximum), taperKind(taper)
{
    copyTitle(info.title, title);
    // Without units, the info's units field is left as it is.
    if (units != nullptr) {
        copyTitle(info.units, units);
    }
    info.stepCount = stepCount;
    info.flags = flags;
    info.id = tag;
    info.unitId = unitId;
    // The member initializers have already set the range and the law, so this conversion already
    // uses them.
    info.defaultNormalizedValue = toNormalized(defaultActual);
    // The current value starts at the default.
    valueNormalized = info.defaultNormalizedValue;
}

ParamValue TaperedParameter::toPlain(ParamValue normalized) const
{
    return taperToActual(taperKind, minPlain, maxPlain, normalized);
}

ParamValue TaperedParameter::toNormalized(ParamValue plain) const
{
    return taperToNormalized(taperKind, minPlain, maxPlain, plain);
}

void TaperedParameter::toString(ParamValue normalized, String128 string) const
{
    // precision is the Parameter's display precision, which VST3Plugin sets after it constructs
    // the parameter.
    writeNumberText(toPlain(normalized), precision, string);
}

bool TaperedParameter::fromString(const TChar* string, ParamValue& normalized) const
{
    if (string == nullptr) {
        return false;
    }
    // Only the number at the start of the text counts, so " -3 dB" gives -3.
    const auto actual = leadingNumber(string);
    // Text with no number, or with an infinite or NaN number such as "1e999", is refused, and
    // normalized is left unchanged.
    if (!actual || !std::isfinite(*actual)) {
        return false;
    }
    normalized = toNormalized(*actual);  // clamps to the range
    return true;
}

// --- the three laws ------------------------------------------------------------

LogParameter::LogParameter(const TChar* title, ParamID tag, const TChar* units, ParamValue minimum,
                           ParamValue maximum, ParamValue defaultActual, int32 stepCount,
                           int32 flags, UnitID unitId)
    : TaperedParameter(title, tag, units, TaperKind::Log, minimum, maximum, defaultActual,
                       stepCount, flags, unitId)
{
}

AntiLogParameter::AntiLogParameter(const TChar* title, ParamID tag, const TChar* units,
                                   ParamValue minimum, ParamValue maximum, ParamValue defaultActual,
                                   int32 stepCount, int32 flags, UnitID unitId)
    : TaperedParameter(title, tag, units, TaperKind::AntiLog, minimum, maximum, defaultActual,
                       stepCount, flags, unitId)
{
}

VoltOctaveParameter::VoltOctaveParameter(const TChar* title, ParamID tag, const TChar* units,
                                         ParamValue minimum, ParamValue maximum,
                                         ParamValue defaultActual, int32 stepCount, int32 flags,
                                         UnitID unitId)
    : TaperedParameter(title, tag, units, TaperKind::VoltOctave, minimum, maximum, defaultActual,
                       stepCount, flags, unitId)
{
}

// --- PeakParameter ------------------------------------------------------------------

PeakParameter::PeakParameter(int32 flags, ParamID tag, const TChar* title)
{
    copyTitle(info.title, title);
    info.flags = flags;
    info.id = tag;
    info.stepCount = 0;
    // The default is 0.5, but the current value starts at 1.0; VST3Plugin sets it to 0 after
    // construction.
    info.defaultNormalizedValue = 0.5;
    info.unitId = kRootUnitId;
    valueNormalized = 1.0;
}

void PeakParameter::toString(ParamValue normalized, String128 string) const
{
    std::string text = "-\xE2\x88\x9E";  // minus sign and U+221E, in UTF-8
    // Values above 0.0001 are printed: 0.25 gives "0.250", while 0.00005 keeps minus infinity.
    if (normalized > 0.0001) {
        // The value is rounded through float first, so the text shows its single-precision value.
        text = NumberText::fixed(static_cast<double>(static_cast<float>(normalized)), 3);
    }
    // The UTF-8 text is widened and then copied, at most 127 characters, into the host's buffer.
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
