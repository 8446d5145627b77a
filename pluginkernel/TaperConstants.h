#pragma once

// Constants of the parameter taper laws. The kernel's own conversions use only
// the slope and its reciprocal; the floor-based corrections let host-side
// parameter objects map normalized 0 and 1 exactly onto the range ends.
// Everything derives from two literals: the slope 5/12 and the floor 10^-2.4.

namespace TaperConstants {

// Slope of the log and anti-log laws: 5/12 decades of range per decade of input.
inline constexpr double kTaperSlope = 5.0 / 12.0;
// Reciprocal of the slope, used by the inverse laws.
inline constexpr double kTaperSlopeInverse = 2.4;
// 10^-2.4 (about -48 dB): where the log law reaches the range's minimum.
inline constexpr double kTaperFloor = 0.003981071705534973;

inline constexpr double kLogNormScale = 1.0 / (1.0 - kTaperFloor);
// kTaperSlope * log10(1 + kTaperFloor), precomputed because log10 is not constexpr.
inline constexpr double kAntiLogOffset = 0.0007189687619970018;
// 1 / (kAntiLogOffset - kTaperSlope * log10(kTaperFloor)); log10(kTaperFloor) is -2.4.
inline constexpr double kAntiLogScale = 1.0 / (kAntiLogOffset + kTaperSlope * 2.4);
inline constexpr double kLogPlainScale = 1.0 / (1.0 + kAntiLogOffset);

}  // namespace TaperConstants
