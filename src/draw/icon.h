// The window icon: the game's ship with its thrust flame, nose up, on black,
// drawn with the canvas's own line operations so that it looks like the game.
// The window sets it at start-up; the same function can render icon files.
//
//   std::vector<uint32_t> icon = DrawIcon(canvas, 64);  // 64 * 64 words
#pragma once

#include <cstdint>
#include <vector>

namespace zodavezo {

class Canvas;

// Draws the icon into the top-left `size` x `size` square of the canvas and
// returns that square row by row as 0x00RRGGBB words. Leaves the canvas
// cleared, with its pen width and draw mode as they were. Returns an empty
// vector when `size` is not between 1 and the field's height.
std::vector<uint32_t> DrawIcon(Canvas& canvas, int size);

}  // namespace zodavezo
