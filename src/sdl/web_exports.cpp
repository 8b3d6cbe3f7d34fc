// What the browser build offers the page's scripts besides main: plain C
// functions, called as Module._name(...).
#include <emscripten.h>

#include <optional>
#include <string>

#include "sdl/menu_points.h"

namespace {

constexpr int kNoPoint = -1;
constexpr int kPackedYRange = 65536;  // y below this, so x and y share one int

}  // namespace

// The field pixel in the middle of menu entry `entry` (0 Continue, 1
// Restart, 2 Exit) as x * 65536 + y, or -1 for another entry: where the
// page's tests click or tap to choose it.
extern "C" EMSCRIPTEN_KEEPALIVE int zodavezo_menu_entry_center(int entry) {
  std::string error;
  const std::optional<zodavezo::FieldPoint> point = zodavezo::MenuEntryCenterAsDrawn(entry, &error);
  if (!point) return kNoPoint;
  return point->x * kPackedYRange + point->y;
}
