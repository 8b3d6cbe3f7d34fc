#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "sdl/display_loss.h"

namespace zodavezo {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib calls this when the connection to the server fails, from inside the
// call that found out, and exits itself if it returns. Nothing can unwind
// through Xlib's frames, and nothing of the window is left to close, so the
// program ends here: no destructors, no flushing into a dead connection.
int OnLostConnection(Display* display) {
  const char* name = display != nullptr ? XDisplayString(display) : nullptr;
  std::fprintf(stderr,
               "zodavezo: the window's display %s was lost (the connection to the X server "
               "broke); the game has ended\n",
               name != nullptr && name[0] != '\0' ? name : "(unnamed)");
  std::_Exit(kExitDisplayLost);
}
#endif

}  // namespace

void WatchForLostX11Display(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    XSetIOErrorHandler(OnLostConnection);
    // A write to a server that is already gone raises SIGPIPE, which would
    // kill the game silently before Xlib sees the broken connection. Ignored,
    // the write fails with EPIPE and Xlib calls the handler above.
    std::signal(SIGPIPE, SIG_IGN);
  }
#else
  (void)window;
#endif
}

}  // namespace zodavezo
