// The ship's shape, shared by the scene and the window icon so that both show
// the same ship: a triangle about the ship's centre with its nose along the
// heading, and the flame's tail behind it.
#pragma once

#include "rules/color.h"
#include "rules/numbers.h"

namespace zodavezo {

inline constexpr double kNoseLength = 10;        // pixels from the centre to the nose
inline constexpr double kWingLength = 5;         // pixels from the centre to each rear corner
inline constexpr double kWingAngle = 0.7 * kPi;  // radians between the heading and a wing
inline constexpr double kFlameLength = 7;        // pixels from the centre back to the tail

inline constexpr Color kShipColor = kWhite;
inline constexpr Color kFlameColor = 255;  // red

}  // namespace zodavezo
