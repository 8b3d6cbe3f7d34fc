// The script fuzzer: any bytes given to zodavezo-sim as its script are either
// refused with messages, each on a line of the text, or run to the end (or to
// a quit) printing one line for the start and one for every pass. Nothing
// crashes on the way; the sanitizers abort on any memory fault or undefined
// behaviour.
//
// Scripts are run only while their passes total at most kMaxPasses, to keep
// each input quick. Every snapshot goes to /dev/null, so the fuzzer writes no
// files, except one aimed at /nonexistent/, which fails as it should.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sim/runner.h"
#include "sim/script.h"
#include "trace/trace.h"

namespace zodavezo {
namespace {

constexpr int64_t kMaxPasses = 3000;
constexpr std::string_view kUnwritableFolder = "/nonexistent/";

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "script fuzzer: %s\n", what.c_str());
  std::abort();
}

int64_t LineCount(std::string_view text) {
  int64_t lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return lines + 1;
}

void CheckErrors(const ParsedScript& parsed, std::string_view text) {
  int last_line = 0;
  for (const ScriptError& error : parsed.errors) {
    if (error.line < last_line || error.line < 1 || error.line > LineCount(text)) {
      Fail("an error on line " + std::to_string(error.line) + " after line " +
           std::to_string(last_line) + ", of " + std::to_string(LineCount(text)));
    }
    if (error.message.empty())
      Fail("an error without a message on line " + std::to_string(error.line));
    last_line = error.line;
  }
}

// The passes the script asks for, or -1 beyond kMaxPasses.
int64_t TotalPasses(const Script& script) {
  int64_t total = 0;
  for (const Command& command : script.commands) {
    if (command.kind != CommandKind::kFrames) continue;
    if (command.count > kMaxPasses - total) return -1;
    total += command.count;
  }
  return total;
}

// What the trace printed: how many lines, and the last one.
struct Printed {
  int64_t lines = 0;
  std::string last;
  std::string current;
};

ssize_t KeepPrinted(void* cookie, const char* data, size_t size) {
  auto* printed = static_cast<Printed*>(cookie);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      ++printed->lines;
      printed->last.swap(printed->current);
      printed->current.clear();
    } else {
      printed->current += data[i];
    }
  }
  return static_cast<ssize_t>(size);
}

void CheckRun(Script& script, int64_t passes) {
  for (Command& command : script.commands) {
    if (command.kind != CommandKind::kSnapshot) continue;
    if (!std::string_view(command.path).starts_with(kUnwritableFolder)) command.path = "/dev/null";
  }
  Printed printed;
  std::FILE* stream = fopencookie(&printed, "w", {nullptr, KeepPrinted, nullptr, nullptr});
  if (stream == nullptr) Fail("cannot make the trace's stream");
  std::string error;
  int status = 0;
  {
    TraceWriter trace(stream);
    status = RunScript(script, trace, &error);
  }
  std::fclose(stream);
  const bool quit = printed.last.starts_with("{\"quit\":");
  if (status != kExitOk && status != kExitFailed) Fail("status " + std::to_string(status));
  if ((status == kExitFailed) == error.empty()) Fail("status 1 with error '" + error + "'");
  const int64_t most = passes == 0 ? 0 : passes + 1;
  if (printed.lines > most + (quit ? 1 : 0)) {
    Fail(std::to_string(printed.lines) + " lines for " + std::to_string(passes) + " passes");
  }
  if (status == kExitOk && !quit && printed.lines != most) {
    Fail(std::to_string(printed.lines) + " lines for " + std::to_string(passes) +
         " passes run to the end");
  }
}

}  // namespace
}  // namespace zodavezo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zodavezo::ParsedScript parsed = zodavezo::ParseScript(text);
  zodavezo::CheckErrors(parsed, text);
  if (!parsed.errors.empty()) return 0;
  const int64_t passes = zodavezo::TotalPasses(parsed.script);
  if (passes >= 0) zodavezo::CheckRun(parsed.script, passes);
  return 0;
}
