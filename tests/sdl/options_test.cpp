// The game's command line, as a table.
#include "sdl/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zodavezo {
namespace {

// One row of the table; members left out keep their defaults, so a row that lists only files or an
// error expects fullscreen false and scale 0.
struct Case {
  std::vector<std::string> args;
  std::string record, trace, replay;
  std::string error;  // empty when the line is accepted
  bool fullscreen = false;
  // Zero means no --scale was given, as the empty command line expects.
  int scale = 0;
};

TEST(Options, Table) {
  const Case cases[] = {
      {{}, "", "", "", ""},
      {{"--record", "run.tape"}, "run.tape", "", "", ""},
      {{"--record", "a.tape", "--trace", "a.trace"}, "a.tape", "a.trace", "", ""},
      {{"--replay", "a.tape", "--trace", "b"}, "", "b", "a.tape", ""},
      {{"--replay", "a.tape", "--record", "b"}, "", "", "", "--replay and --record do not go"},
      {{"--record"}, "", "", "", "--record needs a file"},
      {{"--trace", ""}, "", "", "", "--trace needs a file"},
      {{"--trace", "a", "--trace", "b"}, "", "", "", "--trace given twice"},
      {{"--fast"}, "", "", "", "unknown option --fast"},
      {{"run.tape"}, "", "", "", "unknown option run.tape"},
      {{"--fullscreen"}, "", "", "", "", true, 0},
      {{"--scale", "2"}, "", "", "", "", false, 2},
      {{"--scale", "1", "--fullscreen"}, "", "", "", "", true, 1},
      {{"--scale", "8", "--replay", "r"}, "", "", "r", "", false, 8},
      {{"--scale", "9"}, "", "", "", "--scale needs a whole number from 1 to 8"},
      {{"--scale", "0"}, "", "", "", "--scale needs a whole number"},
      {{"--scale", "1.5"}, "", "", "", "--scale needs a whole number"},
      {{"--scale", "02"}, "", "", "", "--scale needs a whole number"},
      {{"--scale", "-2"}, "", "", "", "--scale needs a whole number"},
      {{"--scale"}, "", "", "", "--scale needs a whole number"},
      {{"--scale", "2", "--scale", "3"}, "", "", "", "--scale given twice"},
  };
  for (const Case& expected : cases) {
    const ParsedOptions parsed = ParseOptions(expected.args);
    SCOPED_TRACE(expected.args.empty() ? "(none)" : expected.args.front());
    // Only the start of the error is compared, so the parser may say more than the row does:
    // "--scale needs a whole number" also matches the longer "from 1 to 8" message.
    EXPECT_EQ(parsed.error.substr(0, expected.error.size()), expected.error);
    // Checked apart because an empty expected error is a prefix of any message; this makes an
    // error appear exactly when the row expects one.
    EXPECT_EQ(parsed.error.empty(), expected.error.empty()) << parsed.error;
    // The options of a refused line are not compared.
    if (!expected.error.empty()) continue;
    EXPECT_EQ(parsed.options.record, expected.record);
    EXPECT_EQ(parsed.options.trace, expected.trace);
    EXPECT_EQ(parsed.options.replay, expected.replay);
    EXPECT_EQ(parsed.options.fullscreen, expected.fullscreen);
    EXPECT_EQ(parsed.options.scale, expected.scale);
  }
  // Help and version lie outside the table because Case has no fields for them; the second line
  // shows --version is still seen after another option.
  EXPECT_TRUE(ParseOptions({"--help"}).options.help);
  EXPECT_TRUE(ParseOptions({"--scale", "2", "--version"}).options.version);
}

}  // namespace
}  // namespace zodavezo
