// The sphere pool: making a rock or a shot, and a fresh field for a new run.
#pragma once

#include <cstdint>

#include "world/game_state.h"

namespace zodavezo {

class Platform;

// The value of an optional NewSphere argument that asks for a random value.
inline constexpr int kPickRandom = -1;

// Puts a rock or shot into the lowest free entry of the pool, doubling the
// pool (sphereTop * 2 + 1) when none is free. Each argument left at -1 gets
// a random value, drawn in the order x, y, dir, vel, size. A shot always gets
// radius 2 and 5 seconds of life (its random size is still drawn first).
// Arguments are taken by value: no caller ever reads one back.
void NewSphere(GameState& game, Platform& platform, uint8_t sType, float x = kPickRandom,
               float y = kPickRandom, double dir = kPickRandom, double vel = kPickRandom,
               int16_t size = kPickRandom);

// Puts the ship at rest in the middle heading right, fills both gauges and
// makes a new pool of 6 to 16 random rocks. Touches no flag, the menu
// selection, nextShotTime or the loop's pacing.
void Reset(GameState& game, Platform& platform);

}  // namespace zodavezo
