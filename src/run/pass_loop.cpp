#include "run/pass_loop.h"

#include <cstdint>

namespace zodavezo {

bool PlayTraced(Game& game, const std::function<double()>& clock, TraceWriter* trace) {
  int64_t pass = 0;  // the pass under way, or the last one run
  try {
    game.StartUp();
    if (trace != nullptr) {
      trace->WriteState(0, "start", clock(), game.state(), game.pacing());
      if (trace->failed()) return false;
    }
    for (;;) {
      ++pass;
      game.RunPass();
      if (trace == nullptr) continue;
      trace->WriteState(pass, PhaseName(game.phase()), clock(), game.state(), game.pacing());
      if (trace->failed()) return false;
    }
  } catch (const QuitRequest&) {
    if (trace != nullptr) trace->WriteQuit(pass);
  }
  return trace == nullptr || !trace->failed();
}

}  // namespace zodavezo
