#include "tape/tape_writer.h"

#include <algorithm>
#include <charconv>

#include "rules/bit_copy.h"

namespace zodavezo {
namespace {

template <typename Whole>
void AppendWhole(std::string& out, Whole value) {
  char digits[24];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
  // A count, not an end pointer: GCC 12 at -O3 warns wrongly on the pair.
  out.append(digits, static_cast<size_t>(result.ptr - digits));
}

// Whether the answers are the first ones of `written`, so that a replay
// answering from `written` gives them again.
bool StartsWith(const std::vector<bool>& written, const std::vector<bool>& answers) {
  return answers.size() <= written.size() &&
         std::equal(answers.begin(), answers.end(), written.begin());
}

}  // namespace

void TapeWriter::WriteHeader(uint32_t first_seed) {
  line_.clear();
  line_.append(kTapeMagic);
  line_.push_back(' ');
  AppendWhole(line_, kTapeVersion);
  line_ += "\nseed ";
  AppendWhole(line_, first_seed);
  WriteLine();
}

void TapeWriter::WriteRecord(const TapeRecord& record) {
  line_.clear();
  line_.push_back(record.kind == TapeRecord::Kind::kWait ? 'w' : 'p');
  if (!record.clock.empty()) {
    // Steps between the readings' bit patterns: small whole numbers for a
    // clock that moves by milliseconds, exact whatever the float.
    line_ += " c";
    for (size_t i = 0; i < record.clock.size(); ++i) {
      const uint32_t bits = BitCopy<uint32_t>(record.clock[i]);
      if (i > 0) line_ += ',';
      AppendWhole(line_, int64_t{bits} - int64_t{clock_bits_});
      clock_bits_ = bits;
    }
  }
  if (!StartsWith(polls_, record.polls)) {
    line_ += " k";
    for (bool held : record.polls) line_ += held ? '1' : '0';
    polls_ = record.polls;
  }
  for (uint32_t seed : record.seeds) {
    line_ += " s";
    AppendWhole(line_, seed);
  }
  for (const TapeEvent& event : record.events) {
    if (event.key == TapeEvent::kClose) {
      line_ += " x";
    } else if (event.key == TapeEvent::kHidden) {
      line_ += " h";
    } else {
      line_ += " e";
      AppendWhole(line_, event.key);
    }
    if (event.pump != 0) {
      line_ += '/';
      AppendWhole(line_, event.pump);
    }
  }
  WriteLine();
}

void TapeWriter::WriteLine() {
  line_ += '\n';
  if (stream_ == nullptr || failed_) return;
  failed_ = std::fwrite(line_.data(), 1, line_.size(), stream_) != line_.size() ||
            std::fflush(stream_) != 0;
}

}  // namespace zodavezo
