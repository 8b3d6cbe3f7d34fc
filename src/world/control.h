// Ship control: turning, thrust and firing from the four polled keys, and the
// refill of the fuel and gun-energy gauges.
#pragma once

#include "world/game_state.h"

namespace zodavezo {

class Platform;

// The shot being fired. Control keeps it from one call to the next.
struct Shot {
  float shotVX = 0;  // muzzle velocity plus the ship's, pixels per second
  float shotVY = 0;
  double shotDir = 0;    // heading snapped to a whole degree, radians
  double shotSpeed = 0;  // pixels per second
};

// One live frame of steering, firing and refilling; `amt` is the frame time
// in seconds. Does nothing at all while paused.
void Control(GameState& game, Shot& shot, Platform& platform, double amt);

}  // namespace zodavezo
