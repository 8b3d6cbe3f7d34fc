#include "sdl/options.h"

namespace zodavezo {

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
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
    if (!value->empty()) {
      parsed.error = arg + " given twice";
      return parsed;
    }
    *value = args[++i];
  }
  if (!options.replay.empty() && !options.record.empty()) {
    parsed.error = "--replay and --record do not go together: a replay is recorded already";
  }
  return parsed;
}

}  // namespace zodavezo
