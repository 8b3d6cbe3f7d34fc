// Systems whose windows do not disappear under a running program: nothing to
// watch for.
#include "sdl/display_loss.h"

namespace zodavezo {

void WatchForLostX11Display(SDL_Window*) {}

void EndGameIfWaylandConnectionBroken(SDL_Window*) {}

}  // namespace zodavezo
