// SDL's Wayland driver meets a broken connection to the compositor (the
// compositor stopped, or the socket failed) in its event pump and reports
// it as a quit request, the same event a player's close makes. The
// connection itself tells them apart: once broken, libwayland keeps the
// error for good.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sdl/display_loss.h"

namespace zodavezo {

void EndGameIfWaylandConnectionBroken(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_WAYLAND || info.info.wl.display == nullptr) {
    return;
  }
  const int error = wl_display_get_error(info.info.wl.display);
  if (error == 0) return;
  const char* name = std::getenv("WAYLAND_DISPLAY");
  std::fprintf(stderr,
               "zodavezo: the window's display %s was lost (the connection to the Wayland "
               "compositor broke: %s); the game has ended\n",
               name != nullptr && name[0] != '\0' ? name : "wayland-0", std::strerror(error));
  // Nothing of the window is left to close, and closing it would talk to a
  // dead connection: the program ends here, as on a lost X display.
  std::_Exit(kExitDisplayLost);
#else
  (void)window;
#endif
}

}  // namespace zodavezo
