// The menu panel: a see-through panel in the middle of the field with a white
// frame, the credit line and the menu entries, the selected one on a
// highlight bar. Draw calls DrawMenu last, while the menu is open, so the
// panel lies over the frozen scene.
#pragma once

#include <cstdint>

#include "rules/color.h"
#include "world/game_state.h"

namespace zodavezo {

class Canvas;

// Paints the panel over what is on the canvas. Reads menuItems and menuIndex
// only; a menuIndex that names no entry highlights nothing. Leaves
// the canvas in copy pen and at the font size it found.
void DrawMenu(const GameState& game, Canvas& canvas);

// A filled rectangle, one line per row from the lower of y1, y2 to the higher,
// each from x1 towards x2, in the canvas's current draw mode.
void DrawRectangle(Canvas& canvas, int16_t x1, int16_t x2, int16_t y1, int16_t y2, Color color);

// A rectangle outline: top, bottom, right side, left side, in that order.
void DrawSquare(Canvas& canvas, int16_t x1, int16_t x2, int16_t y1, int16_t y2, Color color);

}  // namespace zodavezo
