// Trace: a game told pass by pass, one JSON object a line: the whole game
// state after every pass, and the quit line. The headless runner prints it on
// standard output; the game writes it to a file (--trace), byte for byte the
// same for the same run.
//
//   TraceWriter trace(stdout);
//   trace.WriteState(0, "start", platform.clock(), game.state(), game.pacing());
//   trace.WriteQuit(12);
//   if (!trace.Flush()) ...  // also flushed when destroyed
//
// Lines are built with to_chars (rules/number_text.h) into one reused buffer and written in
// large blocks, so tracing keeps up with tens of thousands of passes a second.
// Numbers: a float is the shortest decimal that reads back as the same float,
// a double likewise for doubles; NaN and infinities are the strings "nan",
// "inf" and "-inf", since JSON has no numbers for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "run/game.h"
#include "world/game_state.h"

namespace zodavezo {

// Append one value, formatted as above, to `out`.
void AppendFloat32(std::string& out, float value);
void AppendFloat64(std::string& out, double value);
void AppendWhole(std::string& out, int64_t value);

// Appends the state line of one pass (pass 0 is the start line), with its
// newline.
void AppendStateLine(std::string& out, int64_t pass, std::string_view phase, double clock,
                     const GameState& game, const Pacing& pacing);
// Appends {"quit": true, "pass": N} and its newline.
void AppendQuitLine(std::string& out, int64_t pass);

class TraceWriter {
 public:
  // Output is buffered up to about this many bytes.
  static constexpr size_t kBlockBytes = size_t{1} << 20;

  // `flush_bytes` 0 writes every line out as soon as it is whole, for a
  // trace that must survive a killed program up to its last pass.
  explicit TraceWriter(std::FILE* stream, size_t flush_bytes = kBlockBytes)
      : stream_(stream), flush_bytes_(flush_bytes) {}
  ~TraceWriter() { Flush(); }
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  void WriteState(int64_t pass, std::string_view phase, double clock, const GameState& game,
                  const Pacing& pacing);
  void WriteQuit(int64_t pass);
  // Writes out everything buffered. False once any write has failed.
  bool Flush();
  // Whether a write has failed: a run stops at the first one, since nothing
  // it prints from then on can be read.
  bool failed() const { return failed_; }

 private:
  void FlushWhenFull();

  std::FILE* stream_;
  size_t flush_bytes_;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace zodavezo
