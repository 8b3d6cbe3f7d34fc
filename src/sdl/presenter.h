// Putting the canvas on the window's screen, scaled into the part of the
// window that FitField picks, with black around it. Two ways, chosen by the
// video driver (sdl/present_path.h): the window's own surface, or SDL's
// renderer with a texture. Both keep the frame last shown and send only
// what changed since.
#pragma once

namespace zodavezo {

class Canvas;

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows the frame, whole: no half-drawn frame is ever seen.
  virtual void Present(const Canvas& canvas) = 0;
  // Shows the last frame again (the window was uncovered or resized).
  virtual void PresentAgain() = 0;
  // The window changed size: the next frame is copied whole.
  virtual void ForgetFrame() = 0;
};

}  // namespace zodavezo
