// Where the game's menu shows its entries, measured as the game measures
// them: with its own face, by the layout the menu is drawn with
// (draw/menu.h). For tests that press on the entries from outside the game:
// the browser's page tests through zodavezo_menu_entry_center (the build's
// export), the end-to-end tests through the zodavezo-menu-points tool.
//
//   std::string error;
//   std::optional<FieldPoint> exit = MenuEntryCenterAsDrawn(kExit, &error);
#pragma once

#include <optional>
#include <string>

#include "rules/field.h"

namespace zodavezo {

// The field pixel in the middle of the entry's highlight bar (0 Continue,
// 1 Restart, 2 Exit). Nothing for another entry, or when the face does not
// open (with `error` saying why).
std::optional<FieldPoint> MenuEntryCenterAsDrawn(int entry, std::string* error);

}  // namespace zodavezo
