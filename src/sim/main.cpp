// zodavezo-sim SCRIPT: runs the game headless against a scripted keyboard and
// a virtual clock, printing the whole game state after every pass as one JSON
// object a line. SCRIPT is a file path, or - for standard input.
// zodavezo-sim --tape FILE replays a recorded run and prints its trace.
//
// Exit status: 0 when the script ran to its end or the game quit, 1 when it
// could not run on (no font, a snapshot not written), 2 when the script could
// not be read or did not pass its check (or the tape did not read, or did not
// fit the game).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "sim/runner.h"
#include "sim/script.h"
#include "sim/tape_run.h"
#include "trace/trace.h"

namespace {

// Reads the script from a file, or from standard input for "-". On failure
// sets `error` to the reason.
bool ReadScriptText(const std::string& source, std::string* text, std::string* error) {
  std::FILE* file = source == "-" ? stdin : std::fopen(source.c_str(), "rb");
  if (file == nullptr) {
    *error = std::strerror(errno);
    return false;
  }
  constexpr size_t kChunkBytes = 1 << 16;
  char chunk[kChunkBytes];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, kChunkBytes, file)) > 0) text->append(chunk, got);
  // A directory opens but does not read: ferror catches it.
  const bool failed = std::ferror(file) != 0;
  if (failed) *error = std::strerror(errno);
  if (file != stdin) std::fclose(file);
  return !failed;
}

int ReplayTape(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "zodavezo-sim: cannot read %s: %s\n", path, std::strerror(errno));
    return zodavezo::kExitBadScript;
  }
  zodavezo::TraceWriter trace(stdout);
  std::string error;
  int status = zodavezo::kExitOk;
  try {
    status = zodavezo::RunTape(file, trace, &error);
  } catch (const std::exception& failure) {
    error = failure.what();
    status = zodavezo::kExitFailed;
  }
  std::fclose(file);
  trace.Flush();
  if (!error.empty()) std::fprintf(stderr, "zodavezo-sim: %s:%s\n", path, error.c_str());
  return status;
}

int Main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--tape") == 0) return ReplayTape(argv[2]);
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: zodavezo-sim SCRIPT       (a file path, or - for standard input)\n"
                 "       zodavezo-sim --tape FILE  (replays a recorded run)\n");
    return zodavezo::kExitBadScript;
  }
  std::string text;
  std::string error;
  if (!ReadScriptText(argv[1], &text, &error)) {
    std::fprintf(stderr, "zodavezo-sim: cannot read %s: %s\n", argv[1], error.c_str());
    return zodavezo::kExitBadScript;
  }
  const zodavezo::ParsedScript parsed = zodavezo::ParseScript(text);
  for (const zodavezo::ScriptError& script_error : parsed.errors) {
    std::fprintf(stderr, "%d: %s\n", script_error.line, script_error.message.c_str());
  }
  if (!parsed.errors.empty()) return zodavezo::kExitBadScript;

  // Declared outside the try, so that the lines of a run that fails on the
  // way are still written out whole.
  zodavezo::TraceWriter trace(stdout);
  int status = zodavezo::kExitOk;
  try {
    status = zodavezo::RunScript(parsed.script, trace, &error);
  } catch (const std::exception& failure) {
    error = failure.what();
    status = zodavezo::kExitFailed;
  }
  trace.Flush();
  if (!error.empty()) std::fprintf(stderr, "zodavezo-sim: %s\n", error.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The trace and a script from standard input are bytes: Windows' text mode
  // would turn each line end into CR LF and the traces of two systems apart.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  return Main(argc, argv);
}
