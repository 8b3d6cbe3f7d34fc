#include "sim/tape_run.h"

#include <cstdint>
#include <memory>

#include "platform/canvas.h"
#include "run/game.h"
#include "sim/clip.h"
#include "sim/lazy_frame.h"
#include "sim/runner.h"
#include "tape/replaying_platform.h"
#include "tape/tape_error.h"
#include "tape/tape_reader.h"
#include "text/freetype_font.h"
#include "trace/traced_play.h"

namespace zodavezo {
namespace {

constexpr char kTraceWriteError[] = "cannot write the trace to standard output";

// The trace is the whole output of a headless replay: no picture is drawn.
class NoFrame : public FrameDrawer {
 public:
  void DrawFrame(const GameState&) override {}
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
    ReplayingPlatform platform(tape);
    Canvas canvas(*font);
    NoFrame no_frame;
    LazyFrame frame(canvas, platform);
    Game game(platform, canvas, clip != nullptr ? static_cast<FrameDrawer*>(&frame) : &no_frame);
    // PlayTraced asks for the clock once for every line it writes, the start
    // line first: the clip follows the passes there. A replay has read no
    // clock by its start line (it shows 0), so the clip's time 0 is the
    // first pass's clock.
    int64_t lines = 0;
    const auto line_clock = [&] {
      const double clock = platform.last_reading();
      if (clip != nullptr && lines++ > 0) {
        if (lines == 2) clip->Start(clock);
        clip->AfterPass(clock, frame);
      }
      return clock;
    };
    written = PlayTraced(game, line_clock, trace);
    if (clip != nullptr && written) clip->End(platform.last_reading(), frame);
  } catch (const TapeError& mismatch) {
    trace.Flush();
    *error = mismatch.what();
    return kExitBadScript;
  }
  if (!trace.Flush() || !written) {
    *error = kTraceWriteError;
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace zodavezo
