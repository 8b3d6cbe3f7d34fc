// The picture through the window's own surface: an XShm image on X11, so a
// frame costs one copy of the changed pixels and a request to the server for
// each band of rows that changed.
// Outside the 1:1 window each field pixel is copied to the window pixels
// nearest to it, so whole-number scales stay sharp.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/canvas.h"
#include "sdl/changed_rects.h"
#include "sdl/field_view.h"
#include "sdl/presenter.h"

struct SDL_Window;
struct SDL_Surface;

namespace zodavezo {

class SurfacePresenter : public Presenter {
 public:
  // `window` must outlive this. Its surface must be possible: PresentPathFor
  // chose this path for its driver.
  explicit SurfacePresenter(SDL_Window* window);

  void Present(const Canvas& canvas) override;
  // Before the first frame, and after a resize until the next, that is
  // black.
  void PresentAgain() override;
  void ForgetFrame() override { uploaded_surface_ = nullptr; }

 private:
  // Copies the columns [from, to) of field row `y` to where the view shows
  // them, converting them to the surface's format, and adds what it wrote
  // to `changed_`.
  void CopyRow(const Canvas& canvas, SDL_Surface* surface, int y, int from, int to);

  SDL_Window* window_;
  // The frame last put into the surface: on which surface, whose canvas,
  // and what it drew. After a resize SDL makes a new surface, which may
  // reuse the old one's address, so ForgetFrame clears the first.
  const SDL_Surface* uploaded_surface_ = nullptr;
  const Canvas* uploaded_canvas_ = nullptr;
  std::vector<RowSpan> uploaded_spans_;
  FieldView view_;
  std::vector<uint32_t> scaled_row_;  // one row of the field at the view's width
  ChangedRects changed_;              // what this frame wrote into the surface
};

}  // namespace zodavezo
