// The game: one window, the keyboard and the clock. It prints nothing unless
// it cannot start or is asked to (sdl/options.h): it can record the run on a
// tape, write zodavezo-sim's trace of it, or show a recorded run instead.
// On Windows SDL.h renames main to SDL_main, which SDL2main's WinMain calls.
#include <SDL.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/icon.h"
#include "platform/canvas.h"
#include "platform/platform.h"
#include "run/game.h"
#include "run/pass_loop.h"
#include "sdl/options.h"
#include "sdl/sdl_platform.h"
#include "sdl/startup_error.h"
#include "tape/recording_platform.h"
#include "tape/replaying_platform.h"
#include "tape/tape_error.h"
#include "tape/tape_reader.h"
#include "tape/tape_writer.h"
#include "text/freetype_font.h"
#include "trace/clock_keeping_platform.h"
#include "trace/trace.h"
#include "trace/traced_play.h"

namespace {

constexpr int kIconSize = 64;  // pixels a side

constexpr int kExitBadInput = 2;  // a bad command line, or a tape that does not read

// The trace's lines are written out as each is whole: no bytes buffered.
constexpr size_t kTraceBufferBytes = 0;

// One line on standard error, through stdio: iostreams would add a tenth to
// the browser's download for these few lines.
void Complain(const std::string& text) { std::fprintf(stderr, "zodavezo: %s\n", text.c_str()); }

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// Opens the file an option names; an option not given opens nothing.
bool OpenNamed(const std::string& path, const char* mode, File* file) {
  if (path.empty()) return true;
  file->reset(std::fopen(path.c_str(), mode));
  if (*file != nullptr) return true;
  Complain("cannot open " + path + ": " + std::strerror(errno));
  return false;
}

// Plays the game on `platform`, and writes its trace when there is one. The
// trace's clock is the last reading the game got, kept on the way.
bool PlayTracedOn(zodavezo::Platform& platform, zodavezo::Canvas& canvas,
                  zodavezo::TraceWriter* trace) {
  if (trace == nullptr) {
    zodavezo::Game game(platform, canvas);
    zodavezo::PlayPasses(game, nullptr);
    return true;
  }
  zodavezo::ClockKeepingPlatform clocked(platform);
  zodavezo::Game game(clocked, canvas);
  return zodavezo::PlayTraced(
      game, [&] { return clocked.last_reading(); }, *trace);
}

// Plays on the real platform, recorded or not, or shows the tape on it.
// Returns false when the trace cannot be written.
bool PlayOn(zodavezo::SdlPlatform& window, zodavezo::Canvas& canvas, std::FILE* tape_file,
            std::FILE* record_file, zodavezo::TraceWriter* trace, bool* tape_written) {
  if (tape_file != nullptr) {
    zodavezo::TapeReader tape(tape_file);
    tape.ReadHeader();  // read before: CheckTape has accepted it
    zodavezo::ReplayingPlatform replaying(tape, &window);
    return PlayTracedOn(replaying, canvas, trace);
  }
  if (record_file == nullptr) return PlayTracedOn(window, canvas, trace);
  zodavezo::TapeWriter tape(record_file);
  bool traced = false;
  {
    zodavezo::RecordingPlatform recording(window, tape);
    traced = PlayTracedOn(recording, canvas, trace);
  }
  *tape_written = !tape.failed();
  return traced;
}

// Runs the game until it quits; returns the program's exit status.
int Play(const zodavezo::Options& options) {
  File replay_file;
  File record_file;
  File trace_file;
  if (!OpenNamed(options.replay, "rb", &replay_file) ||
      !OpenNamed(options.record, "wb", &record_file) ||
      !OpenNamed(options.trace, "wb", &trace_file)) {
    return 1;
  }
  std::string error;
  if (replay_file != nullptr && !zodavezo::CheckTape(replay_file.get(), &error)) {
    Complain(options.replay + ":" + error);
    return kExitBadInput;
  }
  std::unique_ptr<zodavezo::Font> font = zodavezo::Font::Open(&error);
  if (font == nullptr) {
    zodavezo::ReportStartupError(error);
    return 1;
  }
  zodavezo::Canvas canvas(*font);
  const std::vector<uint32_t> icon = zodavezo::DrawIcon(canvas, kIconSize);
  std::unique_ptr<zodavezo::SdlPlatform> platform =
      zodavezo::SdlPlatform::Open(icon, kIconSize, &error, {options.fullscreen, options.scale});
  if (platform == nullptr) {
    zodavezo::ReportStartupError("cannot open the window: " + error);
    return 1;
  }
  std::unique_ptr<zodavezo::TraceWriter> trace;
  // Every pass's line is written out at once, as the tape's are: the trace
  // of a killed game (or of a closed browser tab, whose page keeps the
  // files as they grow) then reaches as far as its tape.
  if (trace_file != nullptr) {
    trace = std::make_unique<zodavezo::TraceWriter>(trace_file.get(), kTraceBufferBytes);
  }
  bool tape_written = true;
  bool traced = true;
  try {
    // Exit, a close request or the end of a replay return from here;
    // unwinding closes the window and SDL on the way out.
    traced =
        PlayOn(*platform, canvas, replay_file.get(), record_file.get(), trace.get(), &tape_written);
  } catch (const zodavezo::TapeError& mismatch) {
    Complain(options.replay + ":" + mismatch.what());
    return kExitBadInput;
  }
  if (trace != nullptr && (!trace->Flush() || !traced)) {
    Complain("cannot write the trace to " + options.trace);
    return 1;
  }
  if (!tape_written) {
    Complain("cannot write the tape to " + options.record);
    return 1;
  }
  return 0;
}

// Runs the program; returns its exit status.
int Run(int argc, char* argv[]) {
  const zodavezo::ParsedOptions parsed =
      zodavezo::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    Complain(parsed.error);
    std::fputs(zodavezo::kUsage, stderr);
    return kExitBadInput;
  }
  if (parsed.options.help) {
    std::fputs(zodavezo::kUsage, stdout);
    return 0;
  }
  try {
    return Play(parsed.options);
  } catch (const std::exception& failure) {
    Complain(failure.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  const int status = Run(argc, argv);
#ifdef __EMSCRIPTEN__
  // Once the game has slept, main returns into the browser's loop, where
  // its value is dropped: exit hands the status to the page.
  std::exit(status);
#endif
  return status;
}
