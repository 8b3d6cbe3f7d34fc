#include "run/key_commands.h"

#include "platform/platform.h"

namespace zodavezo {
namespace {

// `index` brought into 0 to count - 1 by wrapping, for a count above 0.
int Wrapped(int index, int count) { return ((index % count) + count) % count; }

// Moves the selection for the arrow keys, wrapping so that up on the first
// entry selects the last and down on the last the first. The wrap runs for
// every key that gets here. Before the list is filled (during the start-up
// wait) there is nothing to select, so the selection is left as it is.
void MoveSelection(GameState& game, int key_code) {
  const int count = game.menuCount();
  if (count <= 0) return;
  int index = game.menuIndex;
  if (key_code == vk::kUp) index -= 1;
  if (key_code == vk::kDown) index += 1;
  game.menuIndex = static_cast<int16_t>(Wrapped(index, count));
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

  MoveSelection(game, key_code);
  if (key_code == vk::kReturn) CarryOutSelection(game, actions);
}

std::vector<int> KeysToChoose(const GameState& game, int entry) {
  const int count = game.menuCount();
  if (!game.inMenu || entry < 0 || entry >= count) return {};
  std::vector<int> keys;
  // Towards the entry one press at a time, moved as MoveSelection moves it:
  // a selection outside the list comes into it with the first press.
  const int key = entry < game.menuIndex ? vk::kUp : vk::kDown;
  for (int index = game.menuIndex; index != entry;) {
    keys.push_back(key);
    index = Wrapped(key == vk::kUp ? index - 1 : index + 1, count);
  }
  keys.push_back(vk::kReturn);
  return keys;
}

void WindowHidden(GameState& game) {
  if (game.inMenu) return;
  game.inMenu = true;
  game.paused = true;
  game.menuIndex = kContinue;
}

}  // namespace zodavezo
