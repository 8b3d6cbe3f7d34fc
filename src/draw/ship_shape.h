// The ship's shape, shared by the scene and the window icon so that both show
// the same ship: a triangle about the ship's centre with its nose along the
// heading, and the flame's tail behind it.
#pragma once

#include "rules/color.h"
#include "rules/numbers.h"

namespace zodavezo {

// The drawn size. Rocks hit the ship as a circle of kShipRadius
// (world/collisions.h): change the two together.
inline constexpr double kNoseLength = 10;        // pixels from the centre to the nose
inline constexpr double kWingLength = 5;         // pixels from the centre to each rear corner
inline constexpr double kWingAngle = 0.7 * kPi;  // radians between the heading and a wing
inline constexpr double kFlameLength = 7;        // pixels from the centre back to the tail

inline constexpr Color kShipColor = kWhite;
inline constexpr Color kFlameColor = 255;  // red

// A whole pixel.
struct Point {
  int x;
  int y;
};

// The ship's corners and its flame's tail, rounded to pixels.
struct ShipOutline {
  Point nose;
  Point left;
  Point right;
  Point tail;
};

// The outline of a ship centred on (x, y) heading `theta` radians, its
// lengths times `scale` (1 on the field).
ShipOutline OutlineAt(double x, double y, double theta, double scale);

}  // namespace zodavezo
