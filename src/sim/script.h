// Script: the commands of a headless run, read and checked as a whole before
// anything runs, so a mistake on line 40 never leaves a half-run behind.
//
//   ParsedScript parsed = ParseScript(text);
//   if (!parsed.errors.empty()) { ... print "LINE: message" each, exit 2 ... }
//   for (const Command& command : parsed.script.commands) { ... }
//
// One command a line; `#` starts a comment; words are split on spaces and
// tabs; command names are lower case, key names any case. `seed` and `clock`
// are settings of the whole run (only allowed before the first `frames`), so
// they land in Script's fields rather than in the command list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zodavezo {

enum class CommandKind { kWork, kHold, kRelease, kTap, kPress, kClose, kFrames, kSnapshot };

struct Command {
  CommandKind kind = CommandKind::kClose;
  int line = 0;           // 1-based line of the script
  double seconds = 0;     // kWork: virtual seconds one pass's work takes
  int64_t count = 0;      // kFrames: passes to run, at least 1
  std::vector<int> keys;  // kHold, kRelease, kTap, kPress: virtual-key codes
  std::string path;       // kSnapshot: where the PNG goes
};

struct Script {
  uint32_t seed = 1;
  double clock = 1000;  // seconds on the virtual clock when the program starts
  std::vector<Command> commands;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

struct ParsedScript {
  Script script;
  std::vector<ScriptError> errors;  // in line order; the script is usable only when empty
};

// Reads a whole script text. Lines end with "\n" or "\r\n".
ParsedScript ParseScript(std::string_view text);

}  // namespace zodavezo
