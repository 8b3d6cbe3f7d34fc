// The world's part of a typical pass, timed by the native and the browser
// benchmarks alike: one step at 30 frames a second from the same field every
// time, turning, thrusting and firing.
#pragma once

#include "scripted/scripted_platform.h"
#include "world/control.h"
#include "world/game_state.h"

namespace zodavezo::bench {

inline constexpr int kStepRocks = 16;
inline constexpr int kStepShots = 25;
inline constexpr double kStepSeconds = 1.0 / 30;  // amt at 30 frames per second

class TypicalStep {
 public:
  TypicalStep();

  // Copies the field back in (no allocation once it has grown) and steps it.
  void Run();
  const GameState& game() const { return game_; }

 private:
  const GameState field_;
  GameState game_;
  Shot shot_;
  ScriptedPlatform platform_;
};

}  // namespace zodavezo::bench
