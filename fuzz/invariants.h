// Invariants: what the game's rules guarantee of its state after every pass,
// however the keys were pressed and however long the passes took. The play
// fuzzer checks them all after each pass and stops at the first that breaks.
//
//   const std::string broken = BrokenInvariant(game.state(), game.pacing(), peak_active);
//   if (!broken.empty()) { ... report and abort ... }
#pragma once

#include <string>

#include "run/game.h"
#include "world/game_state.h"

namespace zodavezo {

// How many pool entries are active now.
int ActiveEntries(const GameState& game);

// Returns a description of the first invariant that `game` and `pacing`
// break, or an empty string when they hold them all. `peak_active` is the
// largest number of pool entries that have been active at one time in this
// run of the program: the pool grows only when full, by doubling.
std::string BrokenInvariant(const GameState& game, const Pacing& pacing, int peak_active);

}  // namespace zodavezo
