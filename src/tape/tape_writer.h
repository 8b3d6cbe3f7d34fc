// TapeWriter: writes a recorded run as the text of docs/tape.md, one record
// a line, flushed line by line so that a killed game leaves a tape that
// replays up to its last whole line.
//
//   TapeWriter tape(file);
//   tape.WriteHeader(first_seed);
//   tape.WriteRecord(record);  // after each stretch
//   if (tape.failed()) ...
//
// It writes only what changed: clock readings as steps from the previous
// one, poll answers only when they differ from the ones written last.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tape/tape_record.h"

namespace zodavezo {

class TapeWriter {
 public:
  // A null stream writes nothing: the game uses one when it only traces.
  explicit TapeWriter(std::FILE* stream) : stream_(stream) {}
  TapeWriter(const TapeWriter&) = delete;
  TapeWriter& operator=(const TapeWriter&) = delete;

  void WriteHeader(uint32_t first_seed);
  void WriteRecord(const TapeRecord& record);
  // True once a write has failed; nothing is written after that.
  bool failed() const { return failed_; }

 private:
  void WriteLine();

  std::FILE* stream_;
  std::string line_;
  uint32_t clock_bits_ = 0;  // the previous reading's bits, +0.0 at first
  std::vector<bool> polls_;  // the answers written last
  bool failed_ = false;
};

}  // namespace zodavezo
