/*
 * Rasterizes the kept state only on the first Picture call after a pass.
 */
#include "sim/lazy_frame.h"

#include "draw/scene.h"

namespace zodavezo {

const Canvas& LazyFrame::Picture() {
  if (due_) {
    Draw(shown_, canvas_, platform_);
    due_ = false;
  }
  return canvas_;
}

}  // namespace zodavezo
