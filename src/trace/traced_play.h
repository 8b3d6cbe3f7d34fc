// PlayTraced: plays a game from its start-up until it quits (run/pass_loop.h),
// writing its trace: the pass-0 line after the start-up, one line after every
// pass, the quit line. The game's --trace and zodavezo-sim --tape both play
// through it, so their traces of one run are the same bytes.
//
//   ClockKeepingPlatform clocked(platform);
//   Game game(clocked, canvas);
//   PlayTraced(game, [&] { return clocked.last_reading(); }, trace);
#pragma once

#include <functional>
#include <utility>

#include "run/game.h"
#include "run/pass_loop.h"
#include "trace/trace.h"

namespace zodavezo {

// Writes a game's trace as it plays: the watcher PlayTraced plays with, for a
// caller that watches the passes for more than the trace.
class Tracer : public PassWatcher {
 public:
  // `clock` gives each line's clock; the tracer keeps its own copy, so a
  // lambda may be passed straight in. `trace` must outlive the tracer.
  Tracer(std::function<double()> clock, TraceWriter& trace)
      : clock_(std::move(clock)), trace_(trace) {}

  bool AfterPass(int64_t pass, const Game& game) override;
  void AtQuit(int64_t pass) override;

 private:
  std::function<double()> clock_;
  TraceWriter& trace_;
};

// `clock` gives each line's clock: the last reading the game got. Returns
// false as soon as a trace line cannot be written: no pass runs after that.
bool PlayTraced(Game& game, std::function<double()> clock, TraceWriter& trace);

}  // namespace zodavezo
