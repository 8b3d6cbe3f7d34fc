// The key commands: pause, aim line, the menu and its actions, handled for
// every key-down event between frames.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "world/game_state.h"

namespace zodavezo {

// The menu's entries, numbered from the top as menuIndex counts them.
enum MenuEntry : int16_t { kContinue = 0, kRestart = 1, kExit = 2 };
// What the menu lists, in that order.
inline constexpr std::array<std::string_view, 3> kMenuItems = {"Continue", "Restart", "Exit"};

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

// The key presses that choose `entry` in the menu as it stands, as a player
// would on the keyboard: Up or Down until the selection is on it (the
// selection wraps at the ends, so each press is counted, never one too
// many), then Enter. None when the menu is closed or lists no such entry.
std::vector<int> KeysToChoose(const GameState& game, int entry);

// Handles the window going out of sight: opens the menu as Escape would, so
// the game waits paused, unless the menu is open already.
void WindowHidden(GameState& game);

}  // namespace zodavezo
