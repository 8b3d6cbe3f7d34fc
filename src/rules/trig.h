// Sine, cosine and two-argument arctangent computed by the game itself.
//
// The C libraries of the platforms the game ships on (glibc, msvcrt, musl)
// disagree in the last bit of std::sin, std::cos and std::atan2, which is
// enough to make a replay diverge. These versions use only IEEE operations
// that are exact or correctly rounded everywhere (+ - * / and sqrt, no fused
// multiply-add), so every build returns the same bits. Results are the
// correctly rounded values except on extremely rare inputs, where they are
// still within 1 ulp. glibc returns the same bits except on about 0.1% of
// inputs, which glibc itself rounds the wrong way.

#pragma once

namespace zodavezo {

// Sine and cosine of an angle in radians. Exact argument reduction for every
// finite input; NaN for NaN and infinite inputs.
double Sin(double x);
double Cos(double x);

// Angle of the point (x, y) in radians, in [-pi, pi], with the C library's
// conventions for signed zeros, infinities and NaN.
double Atan2(double y, double x);

}  // namespace zodavezo
