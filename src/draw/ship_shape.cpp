/*
 * Each outline point lies its length times scale from the centre along its angle, rounded to a
 * pixel: nose ahead, wings kWingAngle either side, tail behind.
 */
#include "draw/ship_shape.h"

#include <cmath>

#include "rules/trig.h"

namespace zodavezo {
namespace {

Point PointAt(double x, double y, double angle, double length, double scale) {
  return {static_cast<int>(RoundToInt(x + Cos(angle) * length * scale)),
          static_cast<int>(RoundToInt(y + Sin(angle) * length * scale))};
}

}  // namespace

ShipOutline OutlineAt(double x, double y, double theta, double scale) {
  return {PointAt(x, y, theta, kNoseLength, scale),
          PointAt(x, y, theta + kWingAngle, kWingLength, scale),
          PointAt(x, y, theta - kWingAngle, kWingLength, scale),
          PointAt(x, y, theta + kPi, kFlameLength, scale)};
}

}  // namespace zodavezo
