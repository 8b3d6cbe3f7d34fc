// The menu panel: a see-through panel in the middle of the field with a white
// frame, the credit line and the menu entries, the selected one on a
// highlight bar. Draw calls DrawMenu last, while the menu is open, so the
// panel lies over the frozen scene.
//
// PlaceMenu is the one place that knows where the panel and its entries lie:
// DrawMenu draws them there, and a press on the field (MenuEntryAt) and the
// tests' pointers (MenuEntryCenter) find the entries there.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "rules/color.h"
#include "rules/field.h"
#include "world/game_state.h"

namespace zodavezo {

class Canvas;

// Where DrawMenu prints an entry: its text's box on the field.
struct MenuEntryPlace {
  int16_t x = 0;    // the text's left edge
  int16_t top = 0;  // the text's top row
  int16_t w = 0;    // the text's width, pixels
  int16_t h = 0;    // the text's height, pixels
};

// Where DrawMenu draws the panel and its entries. The panel's frame runs
// from (left, top) to (left + 200, top + 150), both included.
struct MenuPlaces {
  int16_t left = 0;
  int16_t top = 0;
  std::vector<MenuEntryPlace> entries;  // one for each of menuItems, in order
};

// The panel and the entries of menuItems as DrawMenu lays them out on this
// canvas's field with its glyphs, whether the menu is open or not.
MenuPlaces PlaceMenu(const GameState& game, const Canvas& canvas);

// The entry a press at `point` picks while the menu is open: each entry owns
// the panel's width (its frame included) along the rows of its line, the
// gap between two lines split evenly between them. -1 when the menu is
// closed or the point lies on no entry's line.
int MenuEntryAt(const GameState& game, const Canvas& canvas, FieldPoint point);

// The middle of the entry's highlight bar, where a pointer surely picks it;
// nothing for an entry that menuItems does not list.
std::optional<FieldPoint> MenuEntryCenter(const GameState& game, const Canvas& canvas, int entry);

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
