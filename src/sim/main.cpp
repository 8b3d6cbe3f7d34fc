// zodavezo-sim SCRIPT: runs the game headless against a scripted keyboard and
// a virtual clock, printing the whole game state after every pass as one JSON
// object a line. SCRIPT is a file path, or - for standard input.
// zodavezo-sim --tape FILE replays a recorded run and prints its trace.
// With --webp OUT.webp either also writes the run as an animated picture
// (sim/clip.h says how its frames are chosen and timed), cut to the game's
// clock by --from S and --to S. zodavezo-sim --version prints the version.
//
// Exit status: 0 when the script ran to its end or the game quit (or the
// version was printed), 1 when it could not run on or its output could not be
// written (no font, a snapshot, the animated picture or the trace not
// written), 2 when the command line or the script could not be read or did
// not pass its check (or the tape did not read, or did not fit the game).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "rules/number_text.h"
#include "sim/animation_out.h"
#include "sim/clip.h"
#include "sim/runner.h"
#include "sim/script.h"
#include "sim/tape_run.h"
#include "trace/trace.h"
#include "zodavezo_version.h"

namespace {

using zodavezo::Clip;
using zodavezo::ClipRange;
using zodavezo::ReadPlainDecimal;

constexpr char kUsage[] =
    "usage: zodavezo-sim [PICTURE] SCRIPT       (a file path, or - for standard input)\n"
    "       zodavezo-sim [PICTURE] --tape FILE  (replays a recorded run)\n"
    "       zodavezo-sim --version              (prints the version and exits)\n"
    "PICTURE: --webp OUT.webp [--from S] [--to S]  also writes the run as an animated WebP,\n"
    "         from and to S seconds of the game's clock since the run began\n";

struct Options {
  std::string script;  // a script's path, or - for standard input
  std::string tape;    // a tape's path, in place of a script
  std::string webp;    // where the animated picture goes, when asked for
  ClipRange range;
  bool from_given = false;
  bool to_given = false;
  bool version = false;  // print the version and run nothing
};

// Reads the command line; false, with `error` set, when it does not read.
bool ReadOptions(int argc, char** argv, Options* options, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    const bool takes_value =
        word == "--tape" || word == "--webp" || word == "--from" || word == "--to";
    if (takes_value && i + 1 >= argc) {
      *error = std::string(word) + " needs a value";
      return false;
    }
    if (word == "--version") {
      options->version = true;
    } else if (word == "--tape" || word == "--webp") {
      std::string& value = word == "--tape" ? options->tape : options->webp;
      if (!value.empty()) {
        *error = std::string(word) + " is given twice";
        return false;
      }
      value = argv[++i];
      if (value.empty()) {
        *error = std::string(word) + " needs a path";
        return false;
      }
    } else if (word == "--from" || word == "--to") {
      bool& given = word == "--from" ? options->from_given : options->to_given;
      double& seconds = word == "--from" ? options->range.from : options->range.to;
      if (given || !ReadPlainDecimal(argv[++i], &seconds)) {
        *error = std::string(word) + " takes seconds once, a plain decimal such as 2.5";
        return false;
      }
      given = true;
    } else if (word.size() > 1 && word[0] == '-' && word != "-") {
      *error = "unknown option " + std::string(word);
      return false;
    } else if (!options->script.empty()) {
      *error = "more than one script";
      return false;
    } else {
      options->script = word;
    }
  }
  if (options->version) return true;
  if (options->script.empty() == options->tape.empty()) {
    *error = "give one script or one --tape";
    return false;
  }
  if ((options->from_given || options->to_given) && options->webp.empty()) {
    *error = "--from and --to cut the picture of --webp";
    return false;
  }
  if (!(options->range.from < options->range.to)) {
    *error = "--to must be later than --from";
    return false;
  }
  return true;
}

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

int ReplayTape(const char* path, Clip* clip) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "zodavezo-sim: cannot read %s: %s\n", path, std::strerror(errno));
    return zodavezo::kExitBadScript;
  }
  zodavezo::TraceWriter trace(stdout);
  std::string error;
  int status = zodavezo::kExitOk;
  try {
    status = zodavezo::RunTape(file, trace, &error, clip);
  } catch (const std::exception& failure) {
    error = failure.what();
    status = zodavezo::kExitFailed;
  }
  std::fclose(file);
  trace.Flush();
  if (!error.empty()) std::fprintf(stderr, "zodavezo-sim: %s:%s\n", path, error.c_str());
  return status;
}

int RunScriptFile(const std::string& path, Clip* clip) {
  std::string text;
  std::string error;
  if (!ReadScriptText(path, &text, &error)) {
    std::fprintf(stderr, "zodavezo-sim: cannot read %s: %s\n", path.c_str(), error.c_str());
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
    status = zodavezo::RunScript(parsed.script, trace, &error, clip);
  } catch (const std::exception& failure) {
    error = failure.what();
    status = zodavezo::kExitFailed;
  }
  trace.Flush();
  if (!error.empty()) std::fprintf(stderr, "zodavezo-sim: %s\n", error.c_str());
  return status;
}

int Main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ReadOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "zodavezo-sim: %s\n%s", error.c_str(), kUsage);
    return zodavezo::kExitBadScript;
  }
  if (options.version) {
    std::printf("zodavezo-sim %s\n", zodavezo::kVersion);
    return zodavezo::kExitOk;
  }
  // Refused before anything runs where this build cannot write the picture.
  std::unique_ptr<zodavezo::AnimationOut> out;
  std::optional<Clip> clip;
  if (!options.webp.empty()) {
    out = zodavezo::OpenWebpOut(&error);
    if (out == nullptr) {
      std::fprintf(stderr, "zodavezo-sim: --webp: %s\n", error.c_str());
      return zodavezo::kExitBadScript;
    }
    clip.emplace(options.range, *out);
  }
  Clip* const clip_or_null = clip ? &*clip : nullptr;
  int status = options.tape.empty() ? RunScriptFile(options.script, clip_or_null)
                                    : ReplayTape(options.tape.c_str(), clip_or_null);
  // Only a run that ended well is written: a failed one leaves no picture.
  if (clip && status == zodavezo::kExitOk) {
    try {
      if (!clip->Write(options.webp, &error)) status = zodavezo::kExitFailed;
    } catch (const std::exception& failure) {
      error = std::string("cannot write the animation to ") + options.webp + ": " + failure.what();
      status = zodavezo::kExitFailed;
    }
    if (status != zodavezo::kExitOk) std::fprintf(stderr, "zodavezo-sim: %s\n", error.c_str());
  }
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
