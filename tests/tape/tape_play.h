// Recording a script's run on a tape and replaying a tape headless, through
// temporary files, for the tape tests.
//
//   const Played recorded = RecordScriptText("seed 7\nframes 30\n");
//   const Played replayed = ReplayTapeText(recorded.tape);
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "sim/runner.h"
#include "sim/script.h"
#include "sim/tape_run.h"
#include "tape/tape_writer.h"
#include "trace/trace.h"

namespace zodavezo {

struct Played {
  int status = -1;
  std::string tape;   // the tape written, when recording
  std::string trace;  // the trace printed
  std::string error;  // the message, when the status is not 0
};

// A temporary file, removed when closed.
class ScratchFile {
 public:
  ScratchFile() : file_(std::tmpfile()) {}
  ~ScratchFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  std::FILE* get() const { return file_; }
  std::string Contents() const {
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    char chunk[1 << 16];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file_)) > 0) text.append(chunk, got);
    return text;
  }

 private:
  std::FILE* file_;
};

inline Played RecordScriptText(std::string_view script_text) {
  Played played;
  const ParsedScript parsed = ParseScript(std::string(script_text));
  if (!parsed.errors.empty()) {
    ADD_FAILURE() << "the script does not read: " << parsed.errors.front().message;
    return played;
  }
  ScratchFile tape_file;
  ScratchFile trace_file;
  {
    TapeWriter tape(tape_file.get());
    TraceWriter trace(trace_file.get());
    played.status = RecordScript(parsed.script, tape, trace, &played.error);
  }
  played.tape = tape_file.Contents();
  played.trace = trace_file.Contents();
  return played;
}

inline Played ReplayTapeText(std::string_view tape) {
  Played played;
  ScratchFile tape_file;
  ScratchFile trace_file;
  std::fwrite(tape.data(), 1, tape.size(), tape_file.get());
  std::rewind(tape_file.get());
  {
    TraceWriter trace(trace_file.get());
    played.status = RunTape(tape_file.get(), trace, &played.error);
  }
  played.trace = trace_file.Contents();
  return played;
}

}  // namespace zodavezo
