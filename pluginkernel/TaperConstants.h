#pragma once

// Constants of the log and anti-log taper laws (see TaperLaws.h). Everything
// derives from two literals: the slope 5/12 and the floor 10^-2.4.

namespace TaperConstants {

// Slope of the log and anti-log laws: 5/12 decades of range per decade of input.
inline constexpr double kTaperSlope = 5.0 / 12.0;
// Reciprocal of the slope, used by the inverse laws.
inline constexpr double kTaperSlopeInverse = 2.4;
// 10^-2.4 (about -48 dB): added to the normalized value so that normalized 0
// sits on the range's minimum instead of at minus infinity.
inline constexpr double kTaperFloor = 0.003981071705534973;
// kTaperSlope * log10(1 + kTaperFloor): how far above the maximum the floor
// lifts normalized 1; precomputed because log10 is not constexpr.
inline constexpr double kFloorOffset = 0.0007189687619970018;
// Scales the lifted curve back so that normalized 1 lands on the maximum.
inline constexpr double kFloorScale = 1.0 / (1.0 + kFloorOffset);

}  // namespace TaperConstants
