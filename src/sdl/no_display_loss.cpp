// Systems whose windows do not disappear under a running program: nothing to
// watch for.
#include "sdl/display_loss.h"

namespace zodavezo {

void EndGameOnLostDisplay(SDL_Window*) {}

void EndGameIfDisplayLost(SDL_Window*) {}

}  // namespace zodavezo
