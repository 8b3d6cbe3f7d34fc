// PlayPasses: plays a game from its start-up until it quits, pass by pass,
// telling a watcher after the start-up and after every pass. The game plays
// through it, traced or not, and so does zodavezo-sim --tape: a traced run
// and an untraced one run the very same passes.
//
//   PlayPasses(game, nullptr);   // only plays
//   PlayPasses(game, &tracer);   // tracer: a PassWatcher (trace/traced_play.h)
#pragma once

#include <cstdint>

#include "run/game.h"

namespace zodavezo {

class PassWatcher {
 public:
  virtual ~PassWatcher() = default;
  // After the start-up (pass 0) and after every pass. False stops the game
  // there: no pass runs after it.
  virtual bool AfterPass(int64_t pass, const Game& game) = 0;
  // The game quit in pass `pass` (0: in the start-up).
  virtual void AtQuit(int64_t pass) = 0;
};

// Returns true when the game quit, false when the watcher stopped it.
bool PlayPasses(Game& game, PassWatcher* watcher);

}  // namespace zodavezo
