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

#include "run/game.h"
#include "trace/trace.h"

namespace zodavezo {

// `clock` gives each line's clock: the last reading the game got. Returns
// false as soon as a trace line cannot be written: no pass runs after that.
bool PlayTraced(Game& game, const std::function<double()>& clock, TraceWriter& trace);

}  // namespace zodavezo
