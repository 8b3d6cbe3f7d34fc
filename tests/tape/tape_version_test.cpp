// The tape's version: the reader takes every version it knows, refuses a
// newer one as written by a newer game, and the recorder writes the newest.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tape/tape_play.h"
#include "tape/tape_reader.h"

namespace zodavezo {
namespace {

// A start-up wait and a pass with every item, the window hidden among them.
constexpr char kBody[] = "seed 7\nw e27 h x/1\np c1148847718,0 k1001 s99 h/1\n";

std::string CheckText(const std::string& tape) {
  ScratchFile file;
  std::fwrite(tape.data(), 1, tape.size(), file.get());
  std::string error;
  CheckTape(file.get(), &error);
  return error;
}

TEST(TapeVersion, EveryKnownVersionReadsAndANewerOneIsRefusedAsNewer) {
  const std::string kNewer = "1: the tape was written by a newer version of the game";
  const std::string kNotATape = "1: not a zodavezo tape";
  struct Case {
    const char* first_line;
    std::string error;  // the start of the message; empty when the tape reads
  };
  const Case cases[] = {
      // Browser builds wrote the hidden window before version 2 named it.
      {"zodavezo-tape 1", ""},
      {"zodavezo-tape 2", ""},
      {"zodavezo-tape 3", kNewer + " (tape version 3; this program reads versions 1 to 2)"},
      {"zodavezo-tape 99999999999999999999", kNewer},
      {"zodavezo-tape 0", kNotATape},
      {"zodavezo-tape 01", kNotATape},
      {"zodavezo-tape -1", kNotATape},
      {"zodavezo-tape 2 ", kNotATape},
      {"zodavezo-tape", kNotATape},
      {"zodavezo-tap 1", kNotATape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_line);
    const std::string error = CheckText(std::string(c.first_line) + "\n" + kBody);
    EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    EXPECT_EQ(error.empty(), c.error.empty()) << error;
  }
}

TEST(TapeVersion, TheRecorderWritesVersion2) {
  const Played recorded = RecordScriptText("frames 1\n");
  ASSERT_EQ(recorded.status, 0) << recorded.error;
  EXPECT_EQ(recorded.tape.substr(0, recorded.tape.find('\n')), "zodavezo-tape 2");
}

// The tapes kept in the project, written before and after version 2, read.
TEST(TapeVersion, TheProjectsTapesRead) {
  const std::string tests = ZODAVEZO_TESTS_DIR;
  for (const std::string& path : {tests + "/web/linux-run.tape", tests + "/webp/play.tape",
                                  tests + "/../fuzz/corpus/tape/events_everywhere.tape"}) {
    SCOPED_TRACE(path);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string error;
    EXPECT_TRUE(CheckTape(file, &error)) << error;
    std::fclose(file);
  }
}

}  // namespace
}  // namespace zodavezo
