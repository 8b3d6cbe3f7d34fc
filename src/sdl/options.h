// The game's command line. Without options it just plays.
//
//   zodavezo --record FILE   plays and records the run on a tape
//   zodavezo --trace FILE    plays and writes zodavezo-sim's trace of the run
//   zodavezo --replay FILE   shows a recorded run in the window
//   zodavezo --fullscreen    starts on the whole screen (F11 or Alt+Enter toggle)
//   zodavezo --scale N       starts in a window N times the field's size
//   zodavezo --version       prints the version and exits
//
//   const ParsedOptions parsed = ParseOptions({argv + 1, argv + argc});
//   if (!parsed.error.empty()) { print parsed.error and kUsage; exit 2 }
#pragma once

#include <string>
#include <vector>

namespace zodavezo {

inline constexpr char kUsage[] =
    "usage: zodavezo [--fullscreen] [--scale N] [--record FILE] [--trace FILE]\n"
    "       zodavezo [--fullscreen] [--scale N] --replay FILE [--trace FILE]\n"
    "  --fullscreen   start on the whole screen; F11 or Alt+Enter switches back\n"
    "  --scale N      start in a window N times 794 x 600 (N a whole number 1-8)\n"
    "  --record FILE  record the run on a tape (to attach to a bug report)\n"
    "  --trace FILE   write the state after every pass, as zodavezo-sim prints it\n"
    "  --replay FILE  show a recorded run; Escape or closing the window stops it\n"
    "  --help         print this and exit\n"
    "  --version      print the version and exit\n";

inline constexpr int kMaxScale = 8;
// kUsage above names the largest scale in its text.
static_assert(kMaxScale == 8, "kUsage says --scale is 1-8");

struct Options {
  std::string record;  // empty when not asked for
  std::string trace;
  std::string replay;
  bool fullscreen = false;
  int scale = 0;         // 1 to kMaxScale; 0 when not given (the system's own)
  bool help = false;     // --help: print the usage and exit 0
  bool version = false;  // --version: print the version and exit 0
};

struct ParsedOptions {
  Options options;
  std::string error;  // what is wrong with the command line; empty when nothing
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);

}  // namespace zodavezo
