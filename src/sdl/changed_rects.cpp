/*
 * Gathers a frame's changed rows into bands; Finished collapses more than kMostBands of them into
 * their bounding box.
 */
#include "sdl/changed_rects.h"

#include <algorithm>

namespace zodavezo {

void ChangedRects::Add(int left, int top, int right, int bottom) {
  // Empty or inverted rectangles add nothing.
  if (left >= right || top >= bottom) return;
  if (!rects_.empty()) {
    SDL_Rect& last = rects_.back();
    // A row starting at or above the band's bottom joins it, and the band's y stays because calls
    // come in order of top: band {10, 0, 20, 5} plus Add(5, 5, 25, 8) gives {5, 0, 25, 8}.
    if (top <= last.y + last.h) {
      const int last_right = last.x + last.w;
      last.x = std::min(last.x, left);
      last.w = std::max(last_right, right) - last.x;
      last.h = std::max(last.y + last.h, bottom) - last.y;
      return;
    }
  }
  rects_.push_back({left, top, right - left, bottom - top});
}

const std::vector<SDL_Rect>& ChangedRects::Finished() {
  if (static_cast<int>(rects_.size()) > kMostBands) {
    SDL_Rect box = rects_.front();
    for (const SDL_Rect& rect : rects_) {
      const int right = std::max(box.x + box.w, rect.x + rect.w);
      const int bottom = std::max(box.y + box.h, rect.y + rect.h);
      box.x = std::min(box.x, rect.x);
      box.y = std::min(box.y, rect.y);
      box.w = right - box.x;
      box.h = bottom - box.y;
    }
    rects_.assign(1, box);
  }
  return rects_;
}

}  // namespace zodavezo
