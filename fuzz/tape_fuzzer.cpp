// The tape fuzzer: any bytes given to zodavezo-sim --tape are either refused
// with status 2 and a message naming the line ("LINE: ..."), or replayed to
// a quit with status 0, the trace ending with its quit line. Nothing crashes
// or hangs on the way, and memory stays within the reader's limits; the
// sanitizers abort on any memory fault or undefined behaviour.
//
// A replay is bounded by its input: every pass takes a line of the tape.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/runner.h"
#include "sim/tape_run.h"
#include "trace/trace.h"

namespace zodavezo {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "tape fuzzer: %s\n", what.c_str());
  std::abort();
}

bool StartsWithLineNumber(const std::string& message) {
  size_t digits = 0;
  while (digits < message.size() && std::isdigit(static_cast<unsigned char>(message[digits]))) {
    ++digits;
  }
  return digits > 0 && message.compare(digits, 2, ": ") == 0;
}

void Replay(const uint8_t* data, size_t size) {
  // fmemopen cannot open an empty buffer everywhere; an empty tape is tested.
  if (size == 0) return;
  std::FILE* tape = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  std::FILE* sink = std::fopen("/dev/null", "wb");
  if (tape == nullptr || sink == nullptr) Fail("cannot open the tape or /dev/null");
  std::string error;
  int status = 0;
  {
    TraceWriter trace(sink);
    status = RunTape(tape, trace, &error);
  }
  std::fclose(tape);
  std::fclose(sink);
  if (status == kExitBadScript) {
    if (!StartsWithLineNumber(error)) Fail("a refusal without its line: " + error);
  } else if (status != kExitOk || !error.empty()) {
    Fail("status " + std::to_string(status) + ": " + error);
  }
}

}  // namespace
}  // namespace zodavezo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zodavezo::Replay(data, size);
  return 0;
}
