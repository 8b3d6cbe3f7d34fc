// FudgeAngle: snaps a direction to the nearest whole degree, so that every
// shot flies along one of 360 headings.
#pragma once

namespace zodavezo {

// Returns the heading of the direction (x, y) snapped to a whole degree a,
// as a * pi / 180 with a from 0 to 359; a growing angle turns clockwise on
// screen (y points down). The search measures the distance from the unit
// vector to each degree's point on the unit circle, rounded to a 32-bit
// float, and keeps the smallest; equal distances go to the lowest degree.
// The zero vector (or any vector that cannot be normalised) gives 0.
double FudgeAngle(double x, double y);

}  // namespace zodavezo
