#include "run/key_commands.h"

#include "platform/platform.h"

namespace zodavezo {
namespace {

enum MenuEntry { kContinue = 0, kRestart = 1, kExit = 2 };

// Up on the first entry selects the last, down on the last the first. Before
// the list is filled (during the start-up wait) there is nothing to wrap
// into, so the selection is left as it is.
void WrapMenuIndex(GameState& game) {
  const int count = game.menuCount;
  if (count <= 0) return;
  game.menuIndex = static_cast<int16_t>(((game.menuIndex % count) + count) % count);
}

void CarryOutSelection(GameState& game, MenuActions& actions) {
  switch (game.menuIndex) {
    case kContinue:
      game.inMenu = false;
      game.paused = false;
      break;
    case kRestart:
      actions.Restart();
      break;
    case kExit:
      actions.Exit();
      break;
    default:
      break;
  }
}

}  // namespace

void KeyDown(GameState& game, int key_code, MenuActions& actions) {
  if (key_code == vk::kP) game.paused = !game.paused || game.inMenu;
  if (key_code == vk::kL) game.aimLine = !game.aimLine;
  if (key_code == vk::kEscape) {
    game.inMenu = !game.inMenu;
    game.paused = game.inMenu;
    if (game.inMenu) game.menuIndex = kContinue;
  }
  if (!game.inMenu) return;

  if (key_code == vk::kUp) game.menuIndex = static_cast<int16_t>(game.menuIndex - 1);
  if (key_code == vk::kDown) game.menuIndex = static_cast<int16_t>(game.menuIndex + 1);
  WrapMenuIndex(game);
  if (key_code == vk::kReturn) CarryOutSelection(game, actions);
}

}  // namespace zodavezo
