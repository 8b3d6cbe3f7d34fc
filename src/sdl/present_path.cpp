#include "sdl/present_path.h"

namespace zodavezo {

PresentPath PresentPathFor(std::string_view driver) {
  // X11's framebuffer is a shared-memory image, the cheapest way to the
  // screen there; Windows' is the GDI bitmap the game has always used; the
  // browser's is a 2D canvas's putImageData, which needs neither WebGL nor
  // SDL's renderer in the download. Every other driver gets a texture:
  // Wayland has no software framebuffer at all, and the window surface SDL
  // emulates elsewhere is a texture anyway.
  if (driver == "x11" || driver == "windows" || driver == "emscripten") {
    return PresentPath::kWindowSurface;
  }
  return PresentPath::kRenderer;
}

}  // namespace zodavezo
