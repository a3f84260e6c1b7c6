#pragma once
// Angle and length constants, each value named once. The float values are the ones the
// shape model and the curve code compute with; the D twins are doubles. Double code that
// must agree with a float result widens the float constant at its use instead of writing
// a second literal, so the two cannot drift apart.

#include <numbers>

namespace geom {
// π, π/2 and 2π rounded to float, and the float degree-to-radian factor.
inline constexpr float kPi = 3.14159265f;
inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kDegreesToRadians = 0.017453292f;

// π and 2π in double.
inline constexpr double kPiD = 3.141592653589793;
inline constexpr double kTwoPiD = 6.283185307179586;

// 2π as the float's decimal text read into a double: neither kTwoPi widened nor kTwoPiD.
// The random rotations of array cells have always been scaled by it; another value would
// turn the cells of existing files differently.
inline constexpr double kTwoPiFloatTextD = 6.2831855;

inline constexpr float kMmPerInch = 25.4f;
inline constexpr float kMmPerMetre = 1000.0f;

// Each literal above is the value the usual spelling gives, bit for bit.
static_assert(kPi == std::numbers::pi_v<float>);
static_assert(kHalfPi == kPi / 2.0f);
static_assert(kTwoPi == 2.0f * kPi);
static_assert(kDegreesToRadians == kPi / 180.0f);
static_assert(kPiD == std::numbers::pi);
static_assert(kTwoPiD == 2.0 * std::numbers::pi);
static_assert(double(kTwoPi) == 6.2831854820251465);
static_assert(kTwoPiFloatTextD != double(kTwoPi));
} // namespace geom
