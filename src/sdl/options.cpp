/*
 * Parses the arguments left to right: flags set booleans, --scale and the file options take the
 * next argument, and a bad argument returns at once with parsed.error set; --help does not stop
 * the parsing.
 */
#include "sdl/options.h"

#include <string>

namespace zodavezo {
namespace {

// A whole number from 1 to kMaxScale, written plainly; 0 for anything else.
// One digit: the largest scale is below 10.
static_assert(kMaxScale >= 1 && kMaxScale <= 9);
int ParseScale(const std::string& text) {
  // Exactly one character from '1' up to '0' + kMaxScale: "9", "08" and "" all give 0.
  if (text.empty() || text.size() > 1 || text[0] < '1' || text[0] > '0' + kMaxScale) return 0;
  return text[0] - '0';
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    if (arg == "--version") {
      options.version = true;
      continue;
    }
    if (arg == "--fullscreen") {
      options.fullscreen = true;
      continue;
    }
    if (arg == "--scale") {
      // A scale of 0 means not yet given, since ParseScale never returns 0 for a value it accepts.
      if (options.scale != 0) {
        parsed.error = "--scale given twice";
        return parsed;
      }
      options.scale = i + 1 < args.size() ? ParseScale(args[i + 1]) : 0;
      if (options.scale == 0) {
        parsed.error = "--scale needs a whole number from 1 to " + std::to_string(kMaxScale);
        return parsed;
      }
      ++i;
      continue;
    }
    std::string* value = arg == "--record"   ? &options.record
                         : arg == "--trace"  ? &options.trace
                         : arg == "--replay" ? &options.replay
                                             : nullptr;
    if (value == nullptr) {
      parsed.error = "unknown option " + arg;
      return parsed;
    }
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      parsed.error = arg + " needs a file";
      return parsed;
    }
    // Given values are never empty, which the check above ensures, so an empty one means the
    // option has not been given yet.
    if (!value->empty()) {
      parsed.error = arg + " given twice";
      return parsed;
    }
    *value = args[++i];
  }
  // Checked only after every argument, so an earlier error returns first.
  if (!options.replay.empty() && !options.record.empty()) {
    parsed.error = "--replay and --record do not go together: a replay is recorded already";
  }
  return parsed;
}

}  // namespace zodavezo
