// The rectangles of the window that a frame changed, gathered row by row so
// that only those go to the screen: rows written one after another join into
// one band, as wide as the widest of them. Under Wine every pixel sent is
// copied again on its way to X, and a few bands around the rocks hold far
// fewer pixels than one box around all of them.
//
//   ChangedRects changed;
//   changed.Add(left, top, right, bottom);  // in increasing `top`
//   const std::vector<SDL_Rect>& rects = changed.Finished();
//   SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
#pragma once

#include <SDL2/SDL_rect.h>

#include <vector>

namespace zodavezo {

class ChangedRects {
 public:
  // More bands than this are sent as the one box around them: a request
  // each would cost more than the pixels between them.
  static constexpr int kMostBands = 32;

  void Clear() { rects_.clear(); }
  // The window's pixels [left, right) x [top, bottom) changed. Calls come in
  // order of `top`, none above the last one's `bottom`.
  void Add(int left, int top, int right, int bottom);

  // The bands, or the one box around them when there are too many; what
  // is added afterwards joins that.
  const std::vector<SDL_Rect>& Finished();

 private:
  std::vector<SDL_Rect> rects_;
};

}  // namespace zodavezo
