#include "trace/traced_play.h"

#include <cstdint>

#include "run/pass_loop.h"

namespace zodavezo {
namespace {

class Tracer : public PassWatcher {
 public:
  Tracer(const std::function<double()>& clock, TraceWriter& trace) : clock_(clock), trace_(trace) {}

  bool AfterPass(int64_t pass, const Game& game) override {
    const std::string_view phase = pass == 0 ? "start" : PhaseName(game.phase());
    trace_.WriteState(pass, phase, clock_(), game.state(), game.pacing());
    return !trace_.failed();
  }
  void AtQuit(int64_t pass) override { trace_.WriteQuit(pass); }

 private:
  const std::function<double()>& clock_;
  TraceWriter& trace_;
};

}  // namespace

bool PlayTraced(Game& game, const std::function<double()>& clock, TraceWriter& trace) {
  Tracer tracer(clock, trace);
  PlayPasses(game, &tracer);
  return !trace.failed();
}

}  // namespace zodavezo
