// LazyFrame: the runner's frame drawer. A pass keeps a copy of the state it
// would draw; the picture is rasterized from it only when something asks for
// it (a snapshot, a frame of an animated picture). Draw begins with Cls and
// reads nothing but the state, so the picture is the one that drawing every
// pass would have left, at a fraction of the cost: most passes of a run are
// never looked at.
//
//   LazyFrame frame(canvas, platform);
//   Game game(platform, canvas, &frame);
//   ... game.RunPass(); WritePng(frame.Picture(), path, &error);
#pragma once

#include "platform/canvas.h"
#include "platform/platform.h"
#include "run/game.h"
#include "world/game_state.h"

namespace zodavezo {

class LazyFrame : public FrameDrawer {
 public:
  LazyFrame(Canvas& canvas, Platform& platform) : canvas_(canvas), platform_(platform) {}

  void DrawFrame(const GameState& game) override {
    shown_ = game;  // reuses the copy's memory from pass to pass
    due_ = true;
  }

  // The picture as last drawn (black before the first pass).
  const Canvas& Picture();

 private:
  Canvas& canvas_;
  Platform& platform_;
  GameState shown_;
  bool due_ = false;  // shown_ has not been drawn yet
};

}  // namespace zodavezo
