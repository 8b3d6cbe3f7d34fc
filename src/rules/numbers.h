// The number rules that every computation of the game follows.
//
// Positions and velocities are 32-bit floats, headings, gauges and times
// 64-bit floats. Arithmetic is done in 64-bit and rounded once, on store:
//
//   s.x = ToF32(double(s.x) + double(s.vx) * amt);
//
// With float operands C++ would round after every operation, which drifts
// away from the game's results within a few frames. Formulas are evaluated in
// the order they are written, and the build forbids fused multiply-add.
#pragma once

#include <cmath>
#include <cstdint>

namespace zodavezo {

// The game's pi is this literal, not M_PI: results must match bit for bit.
inline constexpr double kPi = 3.14159265358979;

// Rounds a 64-bit result to a 32-bit float, once, where it is stored.
constexpr float ToF32(double value) { return static_cast<float>(value); }

// A real converted to an integer: the nearest one, ties to the even neighbour.
// Relies on the default rounding mode, which the game never changes. rint,
// not nearbyint: the same result, and mingw's nearbyint saves and restores
// the whole floating-point state on every call (15 times slower).
inline int64_t RoundToInt(double value) { return static_cast<int64_t>(std::rint(value)); }

// The same, stored into a 16-bit integer.
inline int16_t RoundToInt16(double value) { return static_cast<int16_t>(RoundToInt(value)); }

// The integer division a \ b: both operands rounded first (ties to even),
// then divided with the fraction dropped. `b` must not round to 0.
inline int64_t IntDiv(double a, double b) { return RoundToInt(a) / RoundToInt(b); }

// The clock tests compare both sides rounded to 32-bit floats, so a deadline
// stored in 64-bit is reached exactly when the 32-bit clock reaches it.
inline bool LaterAsF32(double a, double b) { return ToF32(a) > ToF32(b); }

// A random number in [0, 1) from a 32-bit draw of the generator: its top 24
// bits on a grid of 2^-24, so every value is exact in a 32-bit float.
constexpr float UnitFromRandomBits(uint32_t bits) {
  constexpr double kUnitGrid = 1.0 / 16777216.0;  // 2^-24
  return ToF32(static_cast<double>(bits >> 8) * kUnitGrid);
}

}  // namespace zodavezo
