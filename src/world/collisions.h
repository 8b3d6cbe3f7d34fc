// Collisions: rocks against the ship (the run ends) and against shots (the
// shot is used up and the rock splits or vanishes).
#pragma once

#include "world/game_state.h"

namespace zodavezo {

class Platform;

// Tests every live rock once against the ship and every live shot.
void Collisions(GameState& game, Platform& platform);

}  // namespace zodavezo
