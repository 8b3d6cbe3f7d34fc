// RunTape: zodavezo-sim --tape FILE. Replays a recorded run headless and
// writes its trace, the same lines a script's run gives.
//
//   TraceWriter trace(stdout);
//   const int status = RunTape(file, trace, &error);  // file opened "rb"
#pragma once

#include <cstdio>
#include <string>

#include "trace/trace.h"

namespace zodavezo {

class Clip;

// Returns the program's exit status (runner.h): 2 when the tape does not read
// or does not fit the game ("LINE: message" in `error`), 1 when the run
// cannot go on (no font, the trace not written). The trace is flushed. With
// a clip, its frames are chosen from the passes as they run.
int RunTape(std::FILE* tape_file, TraceWriter& trace, std::string* error, Clip* clip = nullptr);

}  // namespace zodavezo
