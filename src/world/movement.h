// Motion: every live rock and shot and the ship advance by one frame's time,
// wrap to the opposite edge, and shots whose time is up are retired.
#pragma once

#include "world/game_state.h"

namespace zodavezo {

// `amt` is the frame time in seconds.
void Movement(GameState& game, float amt);

}  // namespace zodavezo
