// zodavezo-menu-points: prints where the game shows its menu entries, one
// line an entry, "ENTRY X Y" in field pixels (the middle of the entry's
// highlight bar), from Continue (0) down; the end-to-end tests click there.
// Measured with the game's own face and menu layout, so the tests hold no
// copy of the menu's geometry. Exits with 1 and a message when the face
// does not open.
#include "sdl/menu_points.h"

#include <cstdio>
#include <optional>
#include <string>

#include "run/key_commands.h"

int main() {
  for (int entry = 0; entry < static_cast<int>(zodavezo::kMenuItems.size()); ++entry) {
    std::string error;
    const std::optional<zodavezo::FieldPoint> point =
        zodavezo::MenuEntryCenterAsDrawn(entry, &error);
    if (!point) {
      std::fprintf(stderr, "zodavezo-menu-points: %s\n", error.c_str());
      return 1;
    }
    std::printf("%d %d %d\n", entry, point->x, point->y);
  }
  return 0;
}
