// The scenes the benchmarks draw: a typical live frame of play, the same
// frame with the menu panel open, and the world one step before it.
#pragma once

#include <cstdint>

#include "world/game_state.h"

namespace zodavezo::bench {

inline constexpr int kTypicalRocks = 16;
inline constexpr int kTypicalShots = 20;

// The scripted platform the scenes are drawn and stepped with.
inline constexpr uint32_t kSceneSeed = 1;
inline constexpr double kSceneClock = 1000;  // seconds

// 16 rocks of radius 13 to 18 spread over the field, 20 shots in flight, the
// ship in the middle thrusting with the aim line on, both gauges partly
// full. Always the same state.
GameState TypicalFrame();

// The typical frame paused under the menu panel, "Continue" selected.
GameState TypicalMenuFrame();

// A field of `rocks` rocks and `shots` shots that do not touch each other or
// the ship, for one step of the world.
GameState TypicalWorld(int rocks, int shots);

}  // namespace zodavezo::bench
