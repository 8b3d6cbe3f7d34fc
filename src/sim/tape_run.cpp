/*
 * Replays a recorded tape headless: the tape is checked and its header read, then the game plays
 * passes against recorded input, with the clock readings kept for the trace. A Tracer writes each
 * pass; with a clip, ClippedTracer also feeds it the chosen frames. A tape that does not fit gives
 * status 2, a missing font or an unwritten trace gives 1.
 */
#include "sim/tape_run.h"

#include <cstdint>
#include <memory>

#include "platform/canvas.h"
#include "run/game.h"
#include "run/pass_loop.h"
#include "sim/clip.h"
#include "sim/lazy_frame.h"
#include "sim/runner.h"
#include "tape/replaying_platform.h"
#include "tape/tape_error.h"
#include "tape/tape_reader.h"
#include "text/freetype_font.h"
#include "trace/clock_keeping_platform.h"
#include "trace/traced_play.h"

namespace zodavezo {
namespace {

// The trace is the whole output of a headless replay: no picture is drawn.
class NoFrame : public FrameDrawer {
 public:
  // Ignores every frame; the game draws here when no clip needs pictures.
  void DrawFrame(const GameState&) override {}
};

// The trace, and the clip's frames chosen from the same passes. A replay
// has read no clock by its start line (it shows 0), so the clip's time 0 is
// the first pass's clock.
class ClippedTracer : public PassWatcher {
 public:
  ClippedTracer(Tracer& tracer, Clip& clip, LazyFrame& frame, const ClockKeepingPlatform& platform)
      : tracer_(tracer), clip_(clip), frame_(frame), platform_(platform) {}

  bool AfterPass(int64_t pass, const Game& game) override {
    // A trace line that fails ends this pass's work here, so the clip gets no frame for it.
    if (!tracer_.AfterPass(pass, game)) return false;
    if (pass == 0) return true;
    if (pass == 1) clip_.Start(platform_.last_reading());
    clip_.AfterPass(platform_.last_reading(), frame_);
    return true;
  }
  void AtQuit(int64_t pass) override { tracer_.AtQuit(pass); }

 private:
  Tracer& tracer_;
  Clip& clip_;
  LazyFrame& frame_;
  const ClockKeepingPlatform& platform_;
};

}  // namespace

int RunTape(std::FILE* tape_file, TraceWriter& trace, std::string* error, Clip* clip) {
  if (!CheckTape(tape_file, error)) return kExitBadScript;
  std::string font_error;
  const std::unique_ptr<Font> font = Font::Open(&font_error);
  if (font == nullptr) {
    *error = font_error;
    return kExitFailed;
  }
  TapeReader tape(tape_file);
  if (!tape.ReadHeader()) {
    *error = tape.error();
    return kExitBadScript;
  }
  bool written = false;
  try {
    ReplayingPlatform replaying(tape);
    ClockKeepingPlatform platform(replaying);
    Canvas canvas(*font);
    NoFrame no_frame;
    LazyFrame frame(canvas, platform);
    // The lazy frame goes to the game only when a clip is given; otherwise every frame goes to
    // NoFrame.
    Game game(platform, canvas, clip != nullptr ? static_cast<FrameDrawer*>(&frame) : &no_frame);
    Tracer tracer([&] { return platform.last_reading(); }, trace);
    if (clip != nullptr) {
      ClippedTracer clipped(tracer, *clip, frame, platform);
      PlayPasses(game, &clipped);
    } else {
      PlayPasses(game, &tracer);
    }
    // Taken before End, so a clip is finished only when the whole trace was written.
    written = !trace.failed();
    if (clip != nullptr && written) clip->End(platform.last_reading(), frame);
  } catch (const TapeError& mismatch) {
    // The lines traced before the mismatch are flushed, so the output shows how far the replay
    // got.
    trace.Flush();
    *error = mismatch.what();
    return kExitBadScript;
  }
  // Flush runs even when writing has already failed; either failure gives status 1.
  if (!trace.Flush() || !written) {
    *error = kTraceWriteError;
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace zodavezo
