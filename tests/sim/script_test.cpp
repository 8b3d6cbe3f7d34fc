/*
 * Tests the script parser in two ways. The first test runs each bad line through zodavezo-sim with
 * RunSim and reads the exit status, standard output and standard error. The other tests call
 * ParseScript directly and inspect the errors and commands of the ParsedScript it returns.
 */
#include "sim/script.h"

#include <gtest/gtest.h>

#include "support/sim_run.h"

namespace zodavezo {
namespace {

// One refused script line with a fragment that the error text must contain; the fragments quote
// the offending word, so a change in message wording breaks these tests.
struct BadLine {
  const char* line;
  const char* message;  // a part of the message that names the fault
};

// Each bad line comes third, after a run that would print if anything ran.
const BadLine kBadLines[] = {
    {"jump 3", "unknown command 'jump'"},
    {"Frames 3", "unknown command 'Frames'"},
    {"frames", "missing argument"},
    {"frames 1 2", "extra word '2'"},
    {"frames 0", "at least 1"},
    {"frames -1", "'-1'"},
    {"frames 1.5", "'1.5'"},
    {"frames 99999999999999999999", "'99999999999999999999'"},
    {"seed 1", "before the first frames"},
    {"clock 5", "before the first frames"},
    {"work", "missing argument"},
    {"work -0.1", "'-0.1'"},
    {"work +1", "'+1'"},
    {"work 1e-3", "'1e-3'"},
    {"work 0x10", "'0x10'"},
    {"work inf", "'inf'"},
    {"work nan", "'nan'"},
    {"work .5", "'.5'"},
    {"work 5.", "'5.'"},
    {"work 1,5", "'1,5'"},
    {"hold", "at least one key"},
    {"hold escape", "unknown key 'escape'"},
    {"tap up sideways", "unknown key 'sideways'"},
    {"release P", "unknown key 'P'"},
    {"press Jump", "unknown key 'Jump'"},
    {"press 256", "unknown key '256'"},
    {"press -1", "unknown key '-1'"},
    {"close now", "extra word 'now'"},
    {"snapshot", "missing argument"},
    {"snapshot a.png b.png", "extra word 'b.png'"},
};

TEST(Script, BadLineIsReportedWithItsNumberAndNothingRuns) {
  for (const BadLine& bad : kBadLines) {
    SCOPED_TRACE(bad.line);
    // The script puts the bad line third, behind a comment line, and gives it a trailing comment.
    // The report must therefore count comment lines and ignore trailing comments. The good `frames
    // 1` before it would print lines, so an empty stdout shows the whole script is checked before
    // anything runs.
    const SimRun run = RunSim(std::string("frames 1\n# then\n") + bad.line + "  # why\nframes 1\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // rfind with position 0 only matches at the start, so this checks that the error text begins
    // with the line number.
    EXPECT_EQ(run.err.rfind("3: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(bad.message), std::string::npos) << run.err;
  }
}

TEST(Script, SeedRangeAndSettingsBeforeFrames) {
  // 4294967295 is the largest 32-bit unsigned value and is accepted; the later `seed 0` replaces
  // it, and `clock` is allowed because no frames came before it.
  ParsedScript parsed = ParseScript("seed 4294967295\nclock 0.5\nseed 0\nframes 1\n");
  ASSERT_TRUE(parsed.errors.empty());
  EXPECT_EQ(parsed.script.seed, 0u);  // the last one given
  EXPECT_EQ(parsed.script.clock, 0.5);

  parsed = ParseScript("seed 4294967296\n");
  ASSERT_EQ(parsed.errors.size(), 1u);
  EXPECT_EQ(parsed.errors[0].line, 1);
}

TEST(Script, EveryErrorIsReportedInLineOrder) {
  // Parsing goes on after the first error. The blank third line still counts in the numbering, and
  // the tab and carriage return around `press Nope` do not shift its line number off 4.
  const ParsedScript parsed = ParseScript("frames 1\nwork x\n\n\tpress Nope\r\nframes 2\n");
  ASSERT_EQ(parsed.errors.size(), 2u);
  EXPECT_EQ(parsed.errors[0].line, 2);
  EXPECT_EQ(parsed.errors[1].line, 4);
}

TEST(Script, ReadsCommandsWithTheirValues) {
  const ParsedScript parsed = ParseScript(
      "# a run\n"
      "work 0.025\t# slower\n"
      "  hold left  up\n"
      "frames 12\r\n"
      "snapshot out/a.png\n"
      "close\n");
  ASSERT_TRUE(parsed.errors.empty());
  const std::vector<Command>& commands = parsed.script.commands;
  // Five commands from six lines, because the leading comment line produces no command.
  ASSERT_EQ(commands.size(), 5u);
  EXPECT_EQ(commands[0].kind, CommandKind::kWork);
  EXPECT_EQ(commands[0].seconds, 0.025);
  EXPECT_EQ(commands[1].kind, CommandKind::kHold);
  // Key codes keep the order in which they were written, and the double space between them is
  // allowed.
  EXPECT_EQ(commands[1].keys, (std::vector<int>{37, 38}));
  EXPECT_EQ(commands[2].kind, CommandKind::kFrames);
  EXPECT_EQ(commands[2].count, 12);
  EXPECT_EQ(commands[2].line, 4);
  EXPECT_EQ(commands[3].path, "out/a.png");
  EXPECT_EQ(commands[4].kind, CommandKind::kClose);
}

struct KeyCase {
  const char* line;
  int code;
};

TEST(Script, KeyNamesMatchInAnyCase) {
  // Besides key names in any case, a plain number from 0 to 255 is a key code, and leading zeros
  // are read as decimal, so "007" gives 7.
  const KeyCase cases[] = {
      {"hold LEFT", 37},   {"release Right", 39}, {"tap uP", 38},       {"hold SPACE", 32},
      {"press p", 80},     {"press l", 76},       {"press ESCAPE", 27}, {"press up", 38},
      {"press DOWN", 40},  {"press enter", 13},   {"press left", 37},   {"press RIGHT", 39},
      {"press space", 32}, {"press 0", 0},        {"press 255", 255},   {"press 007", 7},
  };
  for (const KeyCase& key : cases) {
    SCOPED_TRACE(key.line);
    const ParsedScript parsed = ParseScript(key.line);
    ASSERT_TRUE(parsed.errors.empty());
    ASSERT_EQ(parsed.script.commands.size(), 1u);
    EXPECT_EQ(parsed.script.commands[0].keys, std::vector<int>{key.code});
  }
}

}  // namespace
}  // namespace zodavezo
