// A tape is outside input: whatever is wrong with it ends the replay with
// status 2 and a message naming the line, before or during the replay.
#include <gtest/gtest.h>

#include <string>

#include "tape/tape_play.h"

namespace zodavezo {
namespace {

constexpr char kHeader[] = "zodavezo-tape 1\nseed 1\n";

struct BadTape {
  const char* name;
  std::string tape;
  std::string message;  // the start of the message: "LINE: ..."
};

TEST(BadTape, IsRefusedWithItsLineAndStatus2) {
  const std::string header = kHeader;
  const BadTape cases[] = {
      {"empty", "", "1: the tape is empty"},
      {"not a tape", "seed 1\n", "1: not a zodavezo tape"},
      {"future version", "zodavezo-tape 3\nseed 1\nw\n", "1: the tape was written by a newer"},
      {"no seed", "zodavezo-tape 1\nseed -1\n", "2: the second line must be \"seed N\""},
      {"cut within a line", header + "w\np c100", "4: the tape ends within this line"},
      {"unknown item", header + "w\np q1\n", "4: unknown item 'q1'"},
      {"two spaces", header + "w\np  c1\n", "4: words are separated by one space"},
      {"unknown record", header + "w\nz\n", "4: a record starts with w or p"},
      {"clock past the floats", header + "w\np c2139095040\n", "4: a clock step leads"},
      {"clock before zero bits", header + "w\np c-1\n", "4: a clock step leads"},
      {"huge clock step", header + "w\np c99999999999999999999\n", "4: a clock step is a whole"},
      {"key code", header + "w e256\n", "3: a key event's code is a whole number 0 to 255"},
      {"pump index", header + "w x/4096\n", "3: an event's pump is a whole number"},
      {"poll answer", header + "w\np k0120\n", "4: poll answers are 0 or 1"},
      {"long line", header + "w\np k" + std::string(1 << 17, '0') + "\n", "4: the line is longer"},
      {"too many events",
       header + "w" +
           [] {
             std::string events;
             for (int i = 0; i <= 4096; ++i) events += " e1";
             return events;
           }() +
           "\n",
       "3: more than 4096 events"},
      // Read whole, but not what the game asks for.
      {"pass first", header + "p\n", "3: this line is the record of a pass's event pump"},
      {"seed missing", header + "w\np\np\n",
       "4: the game asks for more seeds than this line holds"},
      {"seed left over", header + "w s5\np\n", "3: the game took fewer of this line's inputs"},
  };
  for (const BadTape& bad : cases) {
    SCOPED_TRACE(bad.name);
    const Played replayed = ReplayTapeText(bad.tape);
    EXPECT_EQ(replayed.status, 2);
    EXPECT_EQ(replayed.error.substr(0, bad.message.size()), bad.message) << replayed.error;
  }
}

// A tape that holds less than the game asks for at its very end is a
// recording that stopped there: the replay ends as a quit, in the first pass
// here (the start-up takes only the seed).
TEST(BadTape, OneEndingMidStretchEndsTheReplay) {
  const Played replayed = ReplayTapeText(std::string(kHeader) + "w\np s1\n");
  EXPECT_EQ(replayed.status, 0) << replayed.error;
  const std::string quit = "{\"quit\":true,\"pass\":1}\n";
  ASSERT_GE(replayed.trace.size(), quit.size());
  EXPECT_EQ(replayed.trace.substr(replayed.trace.size() - quit.size()), quit);
}

}  // namespace
}  // namespace zodavezo
