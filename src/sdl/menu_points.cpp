/*
 * Builds a throwaway canvas on the game's face and a default game state with the menu open on the
 * standard entries, then asks the menu layout for an entry's centre.
 */
#include "sdl/menu_points.h"

#include <memory>

#include "draw/menu.h"
#include "platform/canvas.h"
#include "run/key_commands.h"
#include "text/freetype_font.h"
#include "world/game_state.h"

namespace zodavezo {

std::optional<FieldPoint> MenuEntryCenterAsDrawn(int entry, std::string* error) {
  const std::unique_ptr<Font> font = Font::Open(error);
  if (font == nullptr) return std::nullopt;
  const Canvas canvas(*font);
  GameState game;
  game.menuItems.assign(kMenuItems.begin(), kMenuItems.end());
  game.inMenu = true;
  return MenuEntryCenter(game, canvas, entry);
}

}  // namespace zodavezo
