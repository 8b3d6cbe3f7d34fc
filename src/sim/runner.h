// Runner: plays a checked script against the game on the scripted platform,
// writing the trace as it goes.
//
//   TraceWriter trace(stdout);
//   std::string error;
//   const int status = RunScript(parsed.script, trace, &error);
//   if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
//   return status;
#pragma once

#include <string>

#include "sim/script.h"
#include "tape/tape_writer.h"
#include "trace/trace.h"

namespace zodavezo {

class Clip;

// Exit statuses of the runner.
inline constexpr int kExitOk = 0;
// No font, or a picture (a snapshot, the animated picture) or the trace not
// written.
inline constexpr int kExitFailed = 1;
inline constexpr int kExitBadScript = 2;  // the script did not pass its check

// What a run that cannot write its trace says, a script's or a tape's.
inline constexpr char kTraceWriteError[] = "cannot write the trace to standard output";

// Runs the whole script, or until the game quits (the quit line is then the
// trace's last line and the rest of the script is skipped). Returns the
// program's exit status; on failure sets `error` to the message. The trace is
// flushed before returning. With a clip, its frames are chosen from the
// passes as they run (the caller writes it once the run has ended well).
int RunScript(const Script& script, TraceWriter& trace, std::string* error, Clip* clip = nullptr);

// The same run, recorded on `tape` through a RecordingPlatform, the way the
// game records: the trace's clock is then the last reading the game got, as
// in the game's own trace and a replay's. A recorded script is a tape for
// the tests, the fuzzer's corpus and the measure of a tape's size.
int RecordScript(const Script& script, TapeWriter& tape, TraceWriter& trace, std::string* error);

}  // namespace zodavezo
