// Collisions: rocks against the ship (the run ends) and against shots (the
// shot is used up and the rock splits or vanishes).
//
// Pool entries are reached by index only: splitting makes new rocks, which
// may grow (and so move) the pool while these loops run.
#pragma once

#include <cstdint>

#include "world/game_state.h"

namespace zodavezo {

class Platform;

// The ship is hit as a circle of this radius, in pixels, about its centre.
// The drawn ship (kNoseLength, kWingLength in draw/ship_shape.h) reaches
// further: change the two together.
inline constexpr int kShipRadius = 5;

// Tests every live rock once against the ship and every live shot. The bound
// is read once, so rocks made during the pass are tested in it only when
// their index is within that bound and above the rock being tested.
void Collisions(GameState& game, Platform& platform);

// Tests the live rock at `index`, as it is now, against the ship (the ship
// is a circle of radius 5: Die) and against every live shot (each one that
// overlaps is used up and splits the rock again).
void CheckHits(GameState& game, Platform& platform, int16_t index);

// Replaces the rock at `index` by two halves of half its radius flying apart
// in opposite directions, or by nothing if half its radius is 2 or less.
// Draws r, then the first half's speed, then the second's. The entry is
// freed only after the halves are made, and may already be free: a second
// shot in the same frame splits the rock again from the data it left there.
void SplitBrakkon(GameState& game, Platform& platform, int16_t index);

// Ends the run: the frame in progress still runs to its end.
void Die(GameState& game);

}  // namespace zodavezo
