#include "sim/tape_run.h"

#include <memory>

#include "platform/canvas.h"
#include "run/game.h"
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

int RunTape(std::FILE* tape_file, TraceWriter& trace, std::string* error) {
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
    NoFrame frame;
    Game game(platform, canvas, &frame);
    written = PlayTraced(
        game, [&] { return platform.last_reading(); }, trace);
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
