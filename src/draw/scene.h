// The scene: one whole frame of the game drawn on the canvas and shown.
#pragma once

#include "world/game_state.h"

namespace zodavezo {

class Canvas;
class Platform;

// Paints the frame for the given state and shows it (Refresh). Only reads
// the state.
void Draw(const GameState& game, Canvas& canvas, Platform& platform);

}  // namespace zodavezo
