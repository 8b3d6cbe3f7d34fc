/*
 * Parses a script text into a Script plus a list of line-numbered errors, reading every line so
 * that all mistakes are reported together. Each line loses its comment and is split into words;
 * the first word picks the command, CheckArgCount bounds the rest, and a per-command reader checks
 * the argument and appends a Command through Add, which stamps the current line. seed and clock
 * set fields of the whole run instead of adding commands, and are refused once any frames line has
 * been seen. hold, release and tap take only named polled keys, while press also takes numeric
 * codes 0 to 255.
 */
#include "sim/script.h"

#include <array>
#include <charconv>
#include <optional>
#include <span>
#include <system_error>
#include <utility>

#include "platform/platform.h"
#include "rules/number_text.h"
#include "rules/quoted.h"

namespace zodavezo {
namespace {

// The largest value a uint32_t holds; ReadSeed refuses anything above it before narrowing.
constexpr uint64_t kMaxSeed = 4294967295;  // the generator's seed is 32 bits
// Upper bound for a numeric key given to press, so 256 or more is refused.
constexpr int kMaxKeyCode = 255;

struct KeyName {
  std::string_view name;  // lower case
  int code;
};

// Names hold, release and tap accept; these commands take no numeric codes.
constexpr std::array<KeyName, 4> kPolledKeys = {{
    {"left", vk::kLeft},
    {"right", vk::kRight},
    {"up", vk::kUp},
    {"space", vk::kSpace},
}};

// Names press accepts besides numeric codes; FindKey compares them with the lowercased word, so
// they must stay lower case here.
constexpr std::array<KeyName, 9> kEventKeys = {{
    {"p", vk::kP},
    {"l", vk::kL},
    {"escape", vk::kEscape},
    {"up", vk::kUp},
    {"down", vk::kDown},
    {"enter", vk::kReturn},
    {"left", vk::kLeft},
    {"right", vk::kRight},
    {"space", vk::kSpace},
}};

// True only for one or more ASCII digits, so signs, spaces and the empty word are all refused.
bool AllDigits(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// ASCII-only and locale-independent: only A to Z change, every other byte passes through, so key
// names match case-insensitively only in ASCII.
std::string Lower(std::string_view word) {
  std::string lower(word);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Whole numbers are plain decimal digits: no sign, no spaces, no hex.
std::optional<uint64_t> ParseWhole(std::string_view word) {
  if (!AllDigits(word)) return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // An overflowing word such as 18446744073709551616 makes from_chars report out of range, so it
  // is refused rather than wrapped.
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// Seconds are plain non-negative decimals (rules/number_text.h): signs,
// exponents, hex, "inf" and "nan" are refused, so that a script reads the
// same to every reader. Parsed locale-independently.
std::optional<double> ParseSeconds(std::string_view word) {
  double value = 0;
  if (!ReadPlainDecimal(word, &value)) return std::nullopt;
  return value;
}

// Compares the lowercased word with each table name in order and returns the first match, so "UP"
// and "Up" both give the up key.
std::optional<int> FindKey(std::string_view word, std::span<const KeyName> keys) {
  const std::string lower = Lower(word);
  for (const KeyName& key : keys) {
    if (key.name == lower) return key.code;
  }
  return std::nullopt;
}

std::optional<int> PolledKey(std::string_view word) { return FindKey(word, kPolledKeys); }

// A named event key, or a virtual-key code given as a number.
std::optional<int> EventKey(std::string_view word) {
  // Names are tried before numbers; a word such as 300 matches no name and then fails the 255
  // bound.
  if (const std::optional<int> named = FindKey(word, kEventKeys)) return named;
  const std::optional<uint64_t> code = ParseWhole(word);
  if (code && *code <= kMaxKeyCode) return static_cast<int>(*code);
  return std::nullopt;
}

// Splits off the comment and cuts the rest into words.
std::vector<std::string_view> Words(std::string_view line) {
  // Everything from the first # on is dropped, so a line "# frames 3" gives no words and is
  // skipped, and a # inside a word cuts it there.
  line = line.substr(0, line.find('#'));
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    // Only spaces and tabs separate words; any other whitespace byte stays inside a word.
    const size_t start = line.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    size_t stop = line.find_first_of(" \t", start);
    if (stop == std::string_view::npos) stop = line.size();
    words.push_back(line.substr(start, stop - start));
    at = stop;
  }
  return words;
}

// Reads one script, line by line, collecting every error on the way.
class Reader {
 public:
  ParsedScript Read(std::string_view text);

 private:
  void ReadLine(std::string_view line);
  void ReadCommand(std::string_view name, const std::vector<std::string_view>& args);
  bool CheckArgCount(std::string_view name, const std::vector<std::string_view>& args, size_t least,
                     size_t most);
  void ReadSeed(std::string_view word);
  void ReadClock(std::string_view word);
  void ReadWork(std::string_view word);
  void ReadFrames(std::string_view word);
  void ReadKeys(CommandKind kind, const std::vector<std::string_view>& args, bool events);
  Command& Add(CommandKind kind);
  void Fail(std::string message);

  // Holds the script and errors built so far; Read moves it out, so one Reader serves one text.
  ParsedScript parsed_;
  // The current 1-based line, stamped on each command and error.
  int line_ = 0;
  bool frames_seen_ = false;  // seed and clock are refused from the first frames on
};

ParsedScript Reader::Read(std::string_view text) {
  size_t at = 0;
  // A last line without a newline is still read, and a text ending in a newline adds no extra
  // empty line, because the loop stops once at passes the end.
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // Drops one trailing CR so that CRLF scripts read the same as LF ones; a CR anywhere else
    // stays part of a word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++line_;
    ReadLine(line);
    at = end + 1;
  }
  return std::move(parsed_);
}

void Reader::ReadLine(std::string_view line) {
  const std::vector<std::string_view> words = Words(line);
  if (words.empty()) return;
  ReadCommand(words[0], std::vector<std::string_view>(words.begin() + 1, words.end()));
}

void Reader::ReadCommand(std::string_view name, const std::vector<std::string_view>& args) {
  // Lifts the upper bound for the key commands, which take any number of keys.
  constexpr size_t kAny = SIZE_MAX;
  if (name == "seed") {
    if (CheckArgCount(name, args, 1, 1)) ReadSeed(args[0]);
  } else if (name == "clock") {
    if (CheckArgCount(name, args, 1, 1)) ReadClock(args[0]);
  } else if (name == "work") {
    if (CheckArgCount(name, args, 1, 1)) ReadWork(args[0]);
  } else if (name == "frames") {
    // Set before the argument check, so even a malformed frames line makes later seed and clock
    // lines errors.
    frames_seen_ = true;
    if (CheckArgCount(name, args, 1, 1)) ReadFrames(args[0]);
  } else if (name == "hold" || name == "release" || name == "tap") {
    const CommandKind kind = name == "hold"      ? CommandKind::kHold
                             : name == "release" ? CommandKind::kRelease
                                                 : CommandKind::kTap;
    if (CheckArgCount(name, args, 1, kAny)) ReadKeys(kind, args, /*events=*/false);
  } else if (name == "press") {
    if (CheckArgCount(name, args, 1, kAny)) ReadKeys(CommandKind::kPress, args, /*events=*/true);
  } else if (name == "close") {
    if (CheckArgCount(name, args, 0, 0)) Add(CommandKind::kClose);
  } else if (name == "snapshot") {
    if (CheckArgCount(name, args, 1, 1)) Add(CommandKind::kSnapshot).path = args[0];
  } else {
    Fail("unknown command " + Quoted(name));
  }
}

bool Reader::CheckArgCount(std::string_view name, const std::vector<std::string_view>& args,
                           size_t least, size_t most) {
  if (args.size() < least) {
    // Only the key commands have least different from most, so that case gets the message about
    // keys.
    Fail(std::string(name) + (least == most ? ": missing argument" : ": needs at least one key"));
    return false;
  }
  if (args.size() > most) {
    // Names the first surplus word, so "frames 3 4" reports "4".
    Fail(std::string(name) + ": extra word " + Quoted(args[most]));
    return false;
  }
  return true;
}

void Reader::ReadSeed(std::string_view word) {
  if (frames_seen_) return Fail("seed: only allowed before the first frames");
  const std::optional<uint64_t> seed = ParseWhole(word);
  if (!seed || *seed > kMaxSeed) {
    return Fail("seed: " + Quoted(word) + " is not a whole number from 0 to 4294967295");
  }
  // The bound check above keeps the value within uint32_t, so the cast loses nothing; a later seed
  // line overwrites an earlier one.
  parsed_.script.seed = static_cast<uint32_t>(*seed);
}

void Reader::ReadClock(std::string_view word) {
  if (frames_seen_) return Fail("clock: only allowed before the first frames");
  const std::optional<double> seconds = ParseSeconds(word);
  if (!seconds) return Fail("clock: " + Quoted(word) + " is not a plain non-negative decimal");
  // A later clock line overwrites an earlier one; repeats are not errors.
  parsed_.script.clock = *seconds;
}

void Reader::ReadWork(std::string_view word) {
  const std::optional<double> seconds = ParseSeconds(word);
  if (!seconds) return Fail("work: " + Quoted(word) + " is not a plain non-negative decimal");
  Add(CommandKind::kWork).seconds = *seconds;
}

void Reader::ReadFrames(std::string_view word) {
  const std::optional<uint64_t> count = ParseWhole(word);
  // Counts above INT64_MAX are refused here so the cast below stays exact; 0 passes this check and
  // is refused on the next line.
  if (!count || *count > static_cast<uint64_t>(INT64_MAX)) {
    return Fail("frames: " + Quoted(word) + " is not a whole number");
  }
  if (*count < 1) return Fail("frames: the number of passes must be at least 1");
  Add(CommandKind::kFrames).count = static_cast<int64_t>(*count);
}

void Reader::ReadKeys(CommandKind kind, const std::vector<std::string_view>& args, bool events) {
  std::vector<int> keys;
  for (std::string_view word : args) {
    const std::optional<int> code = events ? EventKey(word) : PolledKey(word);
    // The first unknown key fails the whole command and nothing is added, so a line yields at most
    // one key error.
    if (!code) {
      return Fail("unknown key " + Quoted(word) +
                  (events ? " (event keys: P, L, Escape, Up, Down, Enter, Left, Right, Space or "
                            "a code 0 to 255)"
                          : " (polled keys: left, right, up, space)"));
    }
    keys.push_back(*code);
  }
  Add(kind).keys = std::move(keys);
}

// The returned reference is only good until the next Add, which can grow the vector and move its
// commands.
Command& Reader::Add(CommandKind kind) {
  Command& command = parsed_.script.commands.emplace_back();
  command.kind = kind;
  command.line = line_;
  return command;
}

// Reading goes on after a failure, so one script can collect many errors, each on its own line.
void Reader::Fail(std::string message) { parsed_.errors.push_back({line_, std::move(message)}); }

}  // namespace

// A fresh Reader per call, so line numbers and the frames flag start over for each text.
ParsedScript ParseScript(std::string_view text) { return Reader().Read(text); }

}  // namespace zodavezo
