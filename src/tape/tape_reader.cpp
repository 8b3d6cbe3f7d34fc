/*
 * Parses a tape one line at a time. ReadLine fetches one newline-ended line within the length
 * limit. ReadHeader checks the version and seed lines. Next turns each later line into a
 * TapeRecord through ParseRecord, ParseClock and ParseEvent. Every failure goes through Fail, and
 * Next stops once an error is set. Clock bits and poll answers carry over from one record to the
 * next, so records must be read in order. CheckTape runs the whole reader over a stream and
 * rewinds it.
 */
#include "tape/tape_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "rules/bit_copy.h"
#include "rules/quoted.h"

namespace zodavezo {
namespace {

// A plain decimal: digits only (a leading '-' where `Whole` is signed), the
// whole token, within the type's range.
template <typename Whole>
bool ParseWhole(std::string_view text, Whole* value) {
  if (text.empty() || text.front() == '+') return false;
  const char* end = text.data() + text.size();
  // For an unsigned Whole, from_chars refuses '-', so "-1" fails as a seed.
  const std::from_chars_result result = std::from_chars(text.data(), end, *value);
  // A parse error, overflow included, fails, and so do trailing characters: "12a" parses 12 but
  // leaves ptr short of end.
  return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

bool TapeReader::Fail(std::string_view message) {
  error_ = std::to_string(line_number_) + ": " + std::string(message);
  return false;
}

TapeReader::LineRead TapeReader::ReadLine() {
  line_.clear();
  // This is counted before reading, so a fault reports the line it is on. At the end of the tape
  // it runs one past the last line.
  ++line_number_;
  for (;;) {
    const int c = std::getc(stream_);
    if (c == EOF) {
      if (std::ferror(stream_) != 0) {
        Fail("the tape cannot be read");
        return LineRead::kFault;
      }
      // EOF right after a newline, or in an empty file, is a clean end.
      if (line_.empty()) return LineRead::kEnd;
      // The recorder writes whole lines only: a part of one means the tape
      // was cut short in the middle of a write.
      Fail("the tape ends within this line (cut short?)");
      return LineRead::kFault;
    }
    if (c == '\n') return LineRead::kLine;
    // Checked before appending, so a line of exactly kMaxTapeLineBytes bytes passes and one more
    // byte fails.
    if (line_.size() >= kMaxTapeLineBytes) {
      Fail("the line is longer than " + std::to_string(kMaxTapeLineBytes) + " bytes");
      return LineRead::kFault;
    }
    line_ += static_cast<char>(c);
  }
}

bool TapeReader::ReadHeader() {
  LineRead read = ReadLine();
  if (read == LineRead::kFault) return false;
  if (read == LineRead::kEnd) return Fail("the tape is empty");
  const std::string magic = std::string(kTapeMagic) + " ";
  const std::string_view number =
      line_.starts_with(magic) ? std::string_view(line_).substr(magic.size()) : "";
  // Anything but the exact magic and one space leaves number empty. A leading zero or any
  // non-digit is refused too, so "01" is never read as version 1.
  if (number.empty() || number.front() == '0' ||
      number.find_first_not_of("0123456789") != std::string_view::npos) {
    return Fail("not a zodavezo tape: the first line must be \"" + magic + "N\", N from 1 to " +
                std::to_string(kTapeVersion));
  }
  // A number too large for an int is a version from far in the future.
  int version = 0;
  // Only digits are left by now, so ParseWhole fails only on overflow: "99999999999" is reported
  // as a newer version, just as "3" is.
  if (!ParseWhole(number, &version) || version > kTapeVersion) {
    return Fail("the tape was written by a newer version of the game (tape version " +
                std::string(number) + "; this program reads versions 1 to " +
                std::to_string(kTapeVersion) + ")");
  }
  read = ReadLine();
  if (read == LineRead::kFault) return false;
  const std::string_view seed_prefix = "seed ";
  // first_seed_ is uint32_t, so "seed 4294967296" overflows and fails.
  if (read == LineRead::kEnd || !line_.starts_with(seed_prefix) ||
      !ParseWhole(std::string_view(line_).substr(seed_prefix.size()), &first_seed_)) {
    return Fail("the second line must be \"seed N\", N a whole number 0 to 4294967295");
  }
  return true;
}

bool TapeReader::Next(TapeRecord* record) {
  // A fault is final: once one is reported, no more lines are read.
  if (!error_.empty()) return false;
  switch (ReadLine()) {
    // kEnd leaves error_ empty while kFault has set it, which is how callers tell the two apart.
    case LineRead::kEnd:
      return false;
    case LineRead::kFault:
      return false;
    case LineRead::kLine:
      break;
  }
  return ParseRecord(record);
}

bool TapeReader::ParseRecord(TapeRecord* record) {
  record->Clear();
  std::string_view rest(line_);
  // find gives npos when there is no space, and the min then makes the whole line the kind.
  const size_t kind_end = std::min(rest.find(' '), rest.size());
  const std::string_view kind = rest.substr(0, kind_end);
  if (kind == "w") {
    record->kind = TapeRecord::Kind::kWait;
  } else if (kind == "p") {
    record->kind = TapeRecord::Kind::kPass;
  } else {
    return Fail("a record starts with w or p, not " + Quoted(kind));
  }
  rest.remove_prefix(kind_end);
  bool has_clock = false;
  bool has_polls = false;
  while (!rest.empty()) {
    // Here rest starts at the single space before a token. A double or trailing space yields an
    // empty token, which is refused below.
    rest.remove_prefix(1);  // the space before the token
    const size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view token = rest.substr(0, end);
    rest.remove_prefix(end);
    if (token.empty()) return Fail("words are separated by one space");
    switch (token.front()) {
      case 'c':
        if (has_clock) return Fail("more than one clock item (c) in a record");
        has_clock = true;
        if (!ParseClock(token.substr(1), record)) return false;
        break;
      case 'k':
        if (has_polls) return Fail("more than one poll item (k) in a record");
        has_polls = true;
        // Subtracting one leaves the count of answers after the 'k'.
        if (token.size() - 1 > kMaxPollsPerRecord) {
          return Fail("more than " + std::to_string(kMaxPollsPerRecord) + " polls in a record");
        }
        polls_.clear();
        for (char answer : token.substr(1)) {
          if (answer != '0' && answer != '1') {
            return Fail("poll answers are 0 or 1, not " + Quoted(token));
          }
          polls_.push_back(answer == '1');
        }
        break;
      case 's': {
        uint32_t seed = 0;
        if (!ParseWhole(token.substr(1), &seed)) {
          return Fail("a seed is a whole number 0 to 4294967295, not " + Quoted(token));
        }
        if (record->seeds.size() >= kMaxSeedsPerRecord) {
          return Fail("more than " + std::to_string(kMaxSeedsPerRecord) + " seeds in a record");
        }
        record->seeds.push_back(seed);
        break;
      }
      case 'e':
      case 'x':
      case 'h':
        if (!ParseEvent(token, record)) return false;
        break;
      default:
        return Fail("unknown item " + Quoted(token));
    }
  }
  // polls_ changes only when a k item appears, so a record without one reuses the last answers
  // given.
  record->polls = polls_;
  return true;
}

bool TapeReader::ParseClock(std::string_view steps, TapeRecord* record) {
  while (true) {
    const size_t end = std::min(steps.find(','), steps.size());
    int64_t step = 0;
    if (!ParseWhole(steps.substr(0, end), &step)) {
      return Fail("a clock step is a whole number, not " + Quoted(steps.substr(0, end)));
    }
    // Steps are added to the previous reading's bits, across records and starting from 0. For
    // example, from 1065353216 (1.0f), a step of 10 gives the tenth float above 1.0.
    const int64_t bits = int64_t{clock_bits_} + step;
    // Checked in int64_t so that no sum or negative step wraps around. Bit patterns for NaN or
    // infinity are refused.
    if (bits < 0 || bits > int64_t{std::numeric_limits<uint32_t>::max()} ||
        !std::isfinite(BitCopy<float>(static_cast<uint32_t>(bits)))) {
      return Fail("a clock step leads to a reading that is not a finite 32-bit float");
    }
    if (record->clock.size() >= kMaxReadingsPerRecord) {
      return Fail("more than " + std::to_string(kMaxReadingsPerRecord) +
                  " clock readings in a record");
    }
    clock_bits_ = static_cast<uint32_t>(bits);
    record->clock.push_back(BitCopy<float>(clock_bits_));
    // Readings are comma-separated. A trailing comma leaves an empty step, which ParseWhole
    // refuses.
    if (end == steps.size()) return true;
    steps.remove_prefix(end + 1);
  }
}

bool TapeReader::ParseEvent(std::string_view token, TapeRecord* record) {
  TapeEvent event;
  const size_t slash = std::min(token.find('/'), token.size());
  // Without a slash, the event keeps pump 0, the TapeEvent default.
  if (slash < token.size() && (!ParseWhole(token.substr(slash + 1), &event.pump) ||
                               event.pump < 0 || event.pump > kMaxPumpIndex)) {
    return Fail("an event's pump is a whole number 0 to " + std::to_string(kMaxPumpIndex) +
                ", not " + Quoted(token));
  }
  const std::string_view what = token.substr(0, slash);
  if (what == "x") {
    event.key = TapeEvent::kClose;
  } else if (what == "h") {
    event.key = TapeEvent::kHidden;
  } else if (!ParseWhole(what.substr(1), &event.key) || event.key < 0 || event.key > 255) {
    return Fail("a key event's code is a whole number 0 to 255, not " + Quoted(token));
  }
  if (record->events.size() >= kMaxEventsPerRecord) {
    return Fail("more than " + std::to_string(kMaxEventsPerRecord) + " events in a record");
  }
  record->events.push_back(event);
  return true;
}

}  // namespace zodavezo

namespace zodavezo {

bool CheckTape(std::FILE* stream, std::string* error) {
  // Rewound first, so the check starts at the header wherever the stream stood.
  std::rewind(stream);
  bool good = true;
  {
    TapeReader tape(stream);
    TapeRecord record;
    if (tape.ReadHeader()) {
      // Records are parsed and dropped; only whether an error was set matters.
      while (tape.Next(&record)) {
      }
    }
    if (!tape.error().empty()) {
      *error = tape.error();
      good = false;
    }
  }
  // Rewound again, on success or failure, so the replay's own reader starts at the header.
  std::rewind(stream);
  return good;
}

}  // namespace zodavezo
