// The key commands: pause, aim line, the menu and its actions, handled for
// every key-down event between frames.
#pragma once

#include "world/game_state.h"

namespace zodavezo {

// The menu actions that reach beyond the game state.
class MenuActions {
 public:
  virtual ~MenuActions() = default;
  // Abandons the run under way and starts a new one.
  virtual void Restart() = 0;
  // Ends the program at once.
  virtual void Exit() = 0;
};

// Handles one key-down event (a virtual-key code): P pauses, L toggles the
// aim line, Escape opens and closes the menu, and with the menu open the
// arrows move the selection and Enter carries it out.
void KeyDown(GameState& game, int key_code, MenuActions& actions);

// Handles the window going out of sight: opens the menu as Escape would, so
// the game waits paused, unless the menu is open already.
void WindowHidden(GameState& game);

}  // namespace zodavezo
