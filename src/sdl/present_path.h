// How the picture reaches the screen, chosen once SDL knows its video driver.
//
//   if (PresentPathFor(SDL_GetCurrentVideoDriver()) == PresentPath::kWindowSurface) ...
#pragma once

#include <string_view>

namespace zodavezo {

enum class PresentPath {
  // The window's own surface, written by the game: shared memory on X11, a
  // DIB section on Windows, a 2D canvas in the browser; only the changed
  // pixels are copied (and, but in the browser, sent).
  kWindowSurface,
  // SDL's renderer with a streaming texture: for drivers with no software
  // framebuffer of their own (Wayland) or where a texture is the cheap way.
  kRenderer,
};

// The path for a video driver by its SDL name ("x11", "wayland", ...).
PresentPath PresentPathFor(std::string_view driver);

}  // namespace zodavezo
