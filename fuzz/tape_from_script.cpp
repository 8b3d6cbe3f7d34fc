// zodavezo-fuzz-tape-seed SCRIPT OUT: records a zodavezo-sim script's run on
// a tape, to seed the tape fuzzer's corpus with the project's scenarios.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "sim/runner.h"
#include "sim/script.h"
#include "tape/tape_writer.h"
#include "trace/trace.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zodavezo-fuzz-tape-seed SCRIPT OUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const zodavezo::ParsedScript parsed = zodavezo::ParseScript(text);
  // Any stream failure or parse error is refused with status 2, without listing the parse errors.
  if (!in || !parsed.errors.empty()) {
    std::fprintf(stderr, "zodavezo-fuzz-tape-seed: %s does not read as a script\n", argv[1]);
    return 2;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  // The trace is written to /dev/null: only the tape is kept.
  std::FILE* sink = std::fopen("/dev/null", "wb");
  if (out == nullptr || sink == nullptr) {
    std::fprintf(stderr, "zodavezo-fuzz-tape-seed: cannot write %s\n", argv[2]);
    return 1;
  }
  std::string error;
  int status = 0;
  {
    zodavezo::TapeWriter tape(out);
    zodavezo::TraceWriter trace(sink);
    status = zodavezo::RecordScript(parsed.script, tape, trace, &error);
    // A failed tape write replaces any error RecordScript reported.
    if (tape.failed()) error = "cannot write the tape";
  }
  std::fclose(out);
  std::fclose(sink);
  if (!error.empty()) std::fprintf(stderr, "zodavezo-fuzz-tape-seed: %s\n", error.c_str());
  // With no error the exit status is RecordScript's own; any error gives 1.
  return error.empty() ? status : 1;
}
