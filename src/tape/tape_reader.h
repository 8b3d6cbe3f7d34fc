// TapeReader: reads a tape (docs/tape.md) one record at a time, so a tape of
// any length costs no more memory than its longest line. A tape is outside
// input: whatever is wrong with it is reported as "LINE: message", never
// trusted.
//
//   TapeReader tape(file);
//   if (!tape.ReadHeader()) fail(tape.error());
//   TapeRecord record;
//   while (tape.Next(&record)) ...
//   if (!tape.error().empty()) fail(tape.error());
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tape/tape_record.h"

namespace zodavezo {

class TapeReader {
 public:
  explicit TapeReader(std::FILE* stream) : stream_(stream) {}
  TapeReader(const TapeReader&) = delete;
  TapeReader& operator=(const TapeReader&) = delete;

  // Reads the version line and the first seed. False with error() set when
  // they are not those of a tape this program reads.
  bool ReadHeader();
  uint32_t first_seed() const { return first_seed_; }
  // Reads the next record into `record`. False at the end of the tape, with
  // error() empty, or at a fault, with error() set.
  bool Next(TapeRecord* record);
  // The fault as "LINE: message"; empty while there is none.
  const std::string& error() const { return error_; }
  // The line read last (1 for the version line).
  int64_t line() const { return line_number_; }

 private:
  enum class LineRead { kLine, kEnd, kFault };
  LineRead ReadLine();
  bool ParseRecord(TapeRecord* record);
  bool ParseClock(std::string_view steps, TapeRecord* record);
  bool ParseEvent(std::string_view token, TapeRecord* record);
  bool Fail(std::string_view message);

  std::FILE* stream_;
  std::string line_;
  int64_t line_number_ = 0;
  std::string error_;
  uint32_t first_seed_ = 0;
  uint32_t clock_bits_ = 0;  // the previous reading's bits
  std::vector<bool> polls_;  // the answers in force
};

}  // namespace zodavezo

namespace zodavezo {

// Reads the whole tape from the start, as a replay would, and puts the
// stream back at its start: a tape that does not read is refused before
// anything runs. False with `error` ("LINE: message") set when it does not.
bool CheckTape(std::FILE* stream, std::string* error);

}  // namespace zodavezo
