#include "sim/runner.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/canvas.h"
#include "png/png_file.h"
#include "scripted/scripted_platform.h"
#include "sim/clip.h"
#include "sim/lazy_frame.h"
#include "tape/recording_platform.h"
#include "text/freetype_font.h"
#include "trace/clock_keeping_platform.h"

namespace zodavezo {
namespace {

// One run of a script: the platform, the picture and the game it drives.
class ScriptRun {
 public:
  // With a tape, the game plays through a recorder writing to it; with a
  // clip, its frames are chosen from the passes.
  ScriptRun(const Script& script, Font& font, TraceWriter& trace, TapeWriter* tape, Clip* clip)
      : script_(script),
        platform_(script.seed, script.clock),
        recorder_(tape != nullptr ? std::make_unique<RecordingPlatform>(platform_, *tape)
                                  : nullptr),
        clocked_(recorder_ != nullptr ? std::make_unique<ClockKeepingPlatform>(*recorder_)
                                      : nullptr),
        canvas_(font),
        frame_(canvas_, platform_),
        game_(GamePlatform(), canvas_, &frame_),
        trace_(trace),
        clip_(clip) {}

  // Runs every command; a quit ends the run early with status 0.
  int Run(std::string* error) {
    try {
      for (const Command& command : script_.commands) {
        if (!RunCommand(command, error)) return kExitFailed;
      }
    } catch (const QuitRequest&) {
      trace_.WriteQuit(pass_);
    }
    if (clip_ != nullptr) clip_->End(LineClock(), frame_);
    return kExitOk;
  }

 private:
  bool RunCommand(const Command& command, std::string* error) {
    switch (command.kind) {
      case CommandKind::kWork:
        platform_.set_work(command.seconds);
        break;
      case CommandKind::kHold:
        for (int key : command.keys) platform_.Hold(key);
        break;
      case CommandKind::kRelease:
        for (int key : command.keys) platform_.Release(key);
        break;
      case CommandKind::kTap:
        for (int key : command.keys) platform_.Tap(key);
        break;
      case CommandKind::kPress:
        for (int key : command.keys) platform_.QueueKey(key);
        break;
      case CommandKind::kClose:
        platform_.QueueClose();
        break;
      case CommandKind::kFrames:
        return RunFrames(command, error);
      case CommandKind::kSnapshot:
        return Snapshot(command, error);
    }
    return true;
  }

  // The first frames starts the game: the start-up wait, Reset, and the
  // pass-0 line showing the state before the first pass.
  bool RunFrames(const Command& command, std::string* error) {
    if (!started_) {
      if (!ClockReadable(command, error)) return false;
      started_ = true;
      game_.StartUp();
      if (!WriteState("start", error)) return false;
      if (clip_ != nullptr) clip_->Start(LineClock());
    }
    for (int64_t i = 0; i < command.count; ++i) {
      if (!ClockReadable(command, error)) return false;
      ++pass_;
      game_.RunPass();
      if (!WriteState(PhaseName(game_.phase()), error)) return false;
      if (clip_ != nullptr) clip_->AfterPass(LineClock(), frame_);
    }
    return true;
  }

  // The game reads its clock as a 32-bit float. A script's clock or work
  // can take the virtual clock past the largest one, where the reading is
  // infinite and the frame time that follows is not a number: the game's
  // arithmetic has no meaning there, so the run stops before such a pass.
  bool ClockReadable(const Command& command, std::string* error) {
    if (std::isfinite(platform_.ClockSeconds())) return true;
    *error = std::to_string(command.line) + ": the virtual clock (" +
             std::to_string(platform_.clock()) +
             " s) is past the largest 32-bit float, which the game's clock cannot read";
    return false;
  }

  // False, with the message, once the trace cannot be written: no pass runs
  // after that.
  bool WriteState(std::string_view phase, std::string* error) {
    trace_.WriteState(pass_, phase, LineClock(), game_.state(), game_.pacing());
    if (!trace_.failed()) return true;
    *error = kTraceWriteError;
    return false;
  }

  bool Snapshot(const Command& command, std::string* error) {
    std::string png_error;
    if (WritePng(frame_.Picture(), command.path, &png_error)) return true;
    *error = std::to_string(command.line) + ": " + png_error;
    return false;
  }

  // The clock a trace line shows: the virtual clock, or in a recorded run
  // the last reading the game got, as the game's own trace shows it.
  double LineClock() const {
    return clocked_ != nullptr ? clocked_->last_reading() : platform_.clock();
  }

  Platform& GamePlatform() {
    if (clocked_ != nullptr) return *clocked_;
    return platform_;
  }

  const Script& script_;
  ScriptedPlatform platform_;
  std::unique_ptr<RecordingPlatform> recorder_;
  std::unique_ptr<ClockKeepingPlatform> clocked_;  // over the recorder, when there is one
  Canvas canvas_;
  LazyFrame frame_;
  Game game_;
  TraceWriter& trace_;
  Clip* clip_;
  bool started_ = false;
  int64_t pass_ = 0;  // the pass under way, or the last one run; 0 before the first
};

// A script's run, recorded on `tape` when one is given.
int RunScriptOn(const Script& script, TapeWriter* tape, Clip* clip, TraceWriter& trace,
                std::string* error) {
  std::string font_error;
  const std::unique_ptr<Font> font = Font::Open(&font_error);
  if (font == nullptr) {
    *error = font_error;
    return kExitFailed;
  }
  const int status = ScriptRun(script, *font, trace, tape, clip).Run(error);
  if (!trace.Flush() && status == kExitOk) {
    *error = kTraceWriteError;
    return kExitFailed;
  }
  return status;
}

}  // namespace

int RunScript(const Script& script, TraceWriter& trace, std::string* error, Clip* clip) {
  return RunScriptOn(script, nullptr, clip, trace, error);
}

int RecordScript(const Script& script, TapeWriter& tape, TraceWriter& trace, std::string* error) {
  return RunScriptOn(script, &tape, nullptr, trace, error);
}

}  // namespace zodavezo
