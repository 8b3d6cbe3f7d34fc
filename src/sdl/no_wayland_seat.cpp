// Systems without Wayland: nothing to ask.
#include "sdl/wayland_seat.h"

namespace zodavezo {

std::string WaylandSeatProblem() { return ""; }

}  // namespace zodavezo
