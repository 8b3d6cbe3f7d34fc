// zodavezo-sim SCRIPT: runs the game headless against a scripted keyboard and
// a virtual clock, printing the whole game state after every pass as one JSON
// object a line. SCRIPT is a file path, or - for standard input.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "sim/runner.h"
#include "sim/script.h"
#include "sim/trace.h"

namespace {

bool ReadAll(std::istream& in, std::string* text) {
  std::ostringstream contents;
  contents << in.rdbuf();
  *text = contents.str();
  return !in.bad();
}

// Reads the script from a file, or from standard input for "-".
bool ReadScriptText(const std::string& source, std::string* text) {
  if (source == "-") return ReadAll(std::cin, text);
  std::ifstream file(source, std::ios::binary);
  return file.is_open() && ReadAll(file, text);
}

int Main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zodavezo-sim SCRIPT   (a file path, or - for standard input)\n");
    return zodavezo::kExitBadScript;
  }
  std::string text;
  if (!ReadScriptText(argv[1], &text)) {
    std::fprintf(stderr, "zodavezo-sim: cannot read script %s\n", argv[1]);
    return zodavezo::kExitBadScript;
  }
  const zodavezo::ParsedScript parsed = zodavezo::ParseScript(text);
  for (const zodavezo::ScriptError& error : parsed.errors) {
    std::fprintf(stderr, "%d: %s\n", error.line, error.message.c_str());
  }
  if (!parsed.errors.empty()) return zodavezo::kExitBadScript;

  zodavezo::TraceWriter trace(stdout);
  std::string error;
  const int status = zodavezo::RunScript(parsed.script, trace, &error);
  if (!error.empty()) std::fprintf(stderr, "zodavezo-sim: %s\n", error.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) { return Main(argc, argv); }
