// Whether a Wayland compositor offers the game a seat (its keyboard and
// pointer). SDL 2.26's Wayland driver crashes inside SDL_Init on one that
// offers none, as weston's headless backend does: a fault of that SDL,
// fixed in later releases, which the game steers around rather than let it
// end the game by a signal with no word said.
//
//   const std::string problem = WaylandSeatProblem();
//   if (!problem.empty()) { keep SDL off its Wayland driver, say `problem` }
#pragma once

#include <string>

namespace zodavezo {

// Empty when no Wayland compositor answers (or the system has none) or when
// the one that answers lists a seat; otherwise a sentence for the player
// naming the compositor and what it lacks.
std::string WaylandSeatProblem();

}  // namespace zodavezo
