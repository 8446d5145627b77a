/*
 * Maps a normalized 0..1 value onto a parameter's range and back, one law per taper kind.
 * taperToActual settles the ends and bad input before its switch. taperToNormalized clamps the
 * actual value into the range and converts the fraction of the range it covers. Both switches
 * therefore see only interior points, and AntiLog reuses the log helpers mirrored around the
 * middle.
 */
#include "TaperLaws.h"

#include "TaperConstants.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace TaperConstants;

// Fraction of the range the log law gives for 0 < normalized < 1.
double logFraction(double normalized)
{
    // At n = 0 the log is -2.4, and times 5/12 that is -1, so the fraction is 0. At n = 0.5 the
    // fraction is about 0.875, which puts most of the travel's steps in the range's low end.
    return kFloorScale * (1.0 + kTaperSlope * std::log10(normalized + kTaperFloor));
}

// Inverse of logFraction for 0 < fraction < 1.
double logNormalized(double fraction)
{
    // Undoes logFraction in reverse order: unscale, subtract 1, multiply by 2.4 instead of 5/12,
    // raise 10 to it, remove the floor.
    return std::pow(10.0, (fraction * (1.0 + kFloorOffset) - 1.0) * kTaperSlopeInverse) -
           kTaperFloor;
}

// A positive product means both ends share a sign and neither is 0, so maximum / minimum is
// positive and its log2 exists.
bool hasOctaves(double minimum, double maximum) { return minimum * maximum > 0.0; }

// Depends on the four enumerators being contiguous.
bool isLaw(TaperKind taper) { return taper >= TaperKind::Linear && taper <= TaperKind::VoltOctave; }

}  // namespace

double taperToActual(TaperKind taper, double minimum, double maximum, double normalized)
{
    if (!isLaw(taper) || std::isnan(normalized) || normalized <= 0.0) return minimum;
    if (normalized >= 1.0) return maximum;
    const double span = maximum - minimum;
    double actual = minimum;
    switch (taper) {
        case TaperKind::Linear:
            actual = minimum + span * normalized;
            break;
        case TaperKind::Log:
            actual = minimum + span * logFraction(normalized);
            break;
        case TaperKind::AntiLog:
            actual = minimum + span * (1.0 - logFraction(1.0 - normalized));
            break;
        case TaperKind::VoltOctave:
            actual = hasOctaves(minimum, maximum)
                         ? minimum * std::exp2(normalized * std::log2(maximum / minimum))
                         : minimum + span * normalized;
            break;
    }
    // Uses min/max rather than minimum/maximum because the range may be inverted. Clamping also
    // holds back any rounding past an end.
    return std::clamp(actual, std::min(minimum, maximum), std::max(minimum, maximum));
}

double taperToNormalized(TaperKind taper, double minimum, double maximum, double actual)
{
    const double low = std::min(minimum, maximum);
    const double high = std::max(minimum, maximum);
    // The negated test also catches an empty range and NaN ends.
    if (!isLaw(taper) || std::isnan(actual) || !(high > low)) return 0.0;
    actual = std::clamp(actual, low, high);
    // Measured from minimum, so the ratio is 0 at minimum and 1 at maximum even when minimum >
    // maximum.
    const double ratio = (actual - minimum) / (maximum - minimum);
    if (ratio <= 0.0) return 0.0;
    if (ratio >= 1.0) return 1.0;
    double normalized = 0.0;
    switch (taper) {
        case TaperKind::Linear:
            normalized = ratio;
            break;
        case TaperKind::Log:
            normalized = logNormalized(ratio);
            break;
        case TaperKind::AntiLog:
            normalized = 1.0 - logNormalized(1.0 - ratio);
            break;
        case TaperKind::VoltOctave:
            normalized = hasOctaves(minimum, maximum)
                             ? std::log2(actual / minimum) / std::log2(maximum / minimum)
                             : ratio;
            break;
    }
    return std::clamp(normalized, 0.0, 1.0);
}
