/*
 * Connects the pass loop to a TraceWriter: Tracer writes a line after each pass and one at quit,
 * and PlayTraced plays the game with one.
 */
#include "trace/traced_play.h"

#include <cstdint>
#include <utility>

namespace zodavezo {

bool Tracer::AfterPass(int64_t pass, const Game& game) {
  // Pass 0 is "start" whatever phase the game reports.
  const std::string_view phase = pass == 0 ? "start" : PhaseName(game.phase());
  trace_.WriteState(pass, phase, clock_(), game.state(), game.pacing());
  return !trace_.failed();
}

void Tracer::AtQuit(int64_t pass) { trace_.WriteQuit(pass); }

bool PlayTraced(Game& game, std::function<double()> clock, TraceWriter& trace) {
  Tracer tracer(std::move(clock), trace);
  PlayPasses(game, &tracer);
  return !trace.failed();
}

}  // namespace zodavezo
