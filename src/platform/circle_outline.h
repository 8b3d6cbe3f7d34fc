// ForEachOutlinePoint: the points of the midpoint circle, the outline every
// circle and arc of the canvas is drawn along. The benchmark that draws the
// same frame with SDL's renderer walks it too, so the two cannot drift apart.
//
//   ForEachOutlinePoint(cx, cy, radius, [&](int64_t x, int64_t y) { Plot(x, y); });
#pragma once

#include <cstdint>

namespace zodavezo {

// Calls visit(x, y) for each point of the midpoint circle of `radius` about
// (cx, cy), eight octants per step; points where octants meet come twice.
template <typename Visit>
void ForEachOutlinePoint(int64_t cx, int64_t cy, int64_t radius, Visit visit) {
  int64_t x = radius;
  int64_t y = 0;
  int64_t decision = 1 - radius;
  while (y <= x) {
    visit(cx + x, cy - y);
    visit(cx + y, cy - x);
    visit(cx - y, cy - x);
    visit(cx - x, cy - y);
    visit(cx - x, cy + y);
    visit(cx - y, cy + x);
    visit(cx + y, cy + x);
    visit(cx + x, cy + y);
    ++y;
    if (decision < 0) {
      decision += 2 * y + 1;
    } else {
      --x;
      decision += 2 * (y - x) + 1;
    }
  }
}

}  // namespace zodavezo
