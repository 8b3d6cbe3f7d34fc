// Record and replay: a run recorded through the recorder and replayed from
// its tape prints the very same trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tape/tape_play.h"
#include "tape/tape_reader.h"
#include "trace/trace.h"

namespace zodavezo {
namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

// What a replay prints: the recorded trace, and, when the recorded run did
// not quit, the quit of the pass that found the tape at its end.
std::string ExpectedReplay(const std::string& recorded_trace) {
  const std::vector<std::string> lines = Lines(recorded_trace);
  if (lines.empty() || lines.back().find("\"quit\"") != std::string::npos) return recorded_trace;
  std::string expected = recorded_trace;
  AppendQuitLine(expected, static_cast<int64_t>(lines.size()));  // passes run, plus one
  return expected;
}

void ExpectSameReplay(const std::string& name, const std::string& script) {
  SCOPED_TRACE(name);
  const Played recorded = RecordScriptText(script);
  ASSERT_EQ(recorded.status, 0) << recorded.error;
  const Played replayed = ReplayTapeText(recorded.tape);
  ASSERT_EQ(replayed.status, 0) << replayed.error;
  EXPECT_GT(Lines(recorded.trace).size(), 1u);
  EXPECT_EQ(replayed.trace, ExpectedReplay(recorded.trace));
}

TEST(RoundTrip, EveryScenarioReplaysToTheSameTrace) {
  int scenarios = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(ZODAVEZO_TESTS_DIR) + "/scenarios")) {
    if (entry.path().extension() != ".sim") continue;
    ++scenarios;
    ExpectSameReplay(entry.path().filename().string(), ReadText(entry.path()));
  }
  EXPECT_GE(scenarios, 5);
}

TEST(RoundTrip, EventsInTheStartUpWaitNestedRestartsAndACloseReplay) {
  ExpectSameReplay("events everywhere",
                   "seed 99\n"
                   "press Escape Down Enter\n"  // handled by the start-up wait
                   "hold left space\n"
                   "frames 20\n"
                   "release left\n"
                   "tap up\n"
                   "frames 5\n"
                   "press Escape Down Enter Escape Down Enter\n"  // two restarts in one pump
                   "frames 3\n"
                   "work 0.04\n"
                   "press P\n"
                   "frames 10\n"
                   "press P L\n"
                   "frames 400\n"  // long enough to die and see the menu
                   "close\n"
                   "frames 1\n");
}

// The window hidden is an event of the tape ("h"): the writer writes it and
// the reader gives it back to the game, which opens its menu as Escape
// would. The same run with Escape's event swapped for it replays the same.
TEST(RoundTrip, TheWindowHiddenReplaysAsEscapeOpeningTheMenu) {
  const Played recorded =
      RecordScriptText("seed 5\nhold right space\nframes 10\npress Escape\nframes 10\n");
  ASSERT_EQ(recorded.status, 0) << recorded.error;
  std::string hidden = recorded.tape;
  const size_t escape = hidden.find(" e27\n");
  ASSERT_NE(escape, std::string::npos);
  ASSERT_EQ(hidden.find(" e27", escape + 1), std::string::npos);
  hidden.replace(escape, 4, " h");

  const Played replayed = ReplayTapeText(hidden);
  ASSERT_EQ(replayed.status, 0) << replayed.error;
  EXPECT_EQ(replayed.trace, ExpectedReplay(recorded.trace));

  ScratchFile file;
  {
    TapeWriter writer(file.get());
    writer.WriteHeader(5);
    TapeRecord record;
    record.events = {{TapeEvent::kHidden, 0}, {vk::kEscape, 1}, {TapeEvent::kHidden, 2}};
    writer.WriteRecord(record);
  }
  const std::string text = file.Contents();
  EXPECT_NE(text.find("p h e27/1 h/2\n"), std::string::npos) << text;
  std::rewind(file.get());
  TapeReader reader(file.get());
  ASSERT_TRUE(reader.ReadHeader()) << reader.error();
  TapeRecord read;
  ASSERT_TRUE(reader.Next(&read)) << reader.error();
  ASSERT_EQ(read.events.size(), 3u);
  EXPECT_EQ(read.events[0].key, TapeEvent::kHidden);
  EXPECT_EQ(read.events[2].key, TapeEvent::kHidden);
  EXPECT_EQ(read.events[2].pump, 2);
}

// A killed game leaves its tape cut after a whole line: the replay plays
// every pass the tape holds and stops at the next.
TEST(RoundTrip, ATapeCutAfterALineReplaysUpToIt) {
  const Played recorded = RecordScriptText("seed 5\nhold space right\nframes 60\n");
  ASSERT_EQ(recorded.status, 0) << recorded.error;
  const std::vector<std::string> tape_lines = Lines(recorded.tape);
  constexpr size_t kPassesKept = 30;
  std::string cut;
  for (size_t i = 0; i < 3 + kPassesKept; ++i) cut += tape_lines.at(i) + "\n";  // header, wait

  const Played replayed = ReplayTapeText(cut);
  ASSERT_EQ(replayed.status, 0) << replayed.error;
  const std::vector<std::string> recorded_lines = Lines(recorded.trace);
  std::string expected;
  for (size_t i = 0; i <= kPassesKept; ++i) expected += recorded_lines.at(i) + "\n";
  AppendQuitLine(expected, kPassesKept + 1);
  EXPECT_EQ(replayed.trace, expected);
}

// An hour at 30 passes a second with the keys changing all the time: the
// tape must stay well under 10 MB.
TEST(RoundTrip, AnHourOfPlayMakesASmallTape) {
  std::string script = "seed 11\n";
  const char* keys[] = {"left", "right", "up", "space"};
  constexpr int kPasses = 30 * 3600;
  constexpr int kBurst = 12;
  for (int pass = 0; pass < kPasses; pass += kBurst) {
    const int step = pass / kBurst;
    script += std::string(step % 2 == 0 ? "hold " : "release ") + keys[(step / 2) % 4] + "\n";
    if (step % 50 == 0) script += "press L\n";
    script += "frames " + std::to_string(kBurst) + "\n";
    // A dead run's menu opens with Restart selected.
    if (step % 40 == 0) script += "press Enter\n";
  }
  const Played recorded = RecordScriptText(script);
  ASSERT_EQ(recorded.status, 0) << recorded.error;
  std::cout << "an hour's tape: " << recorded.tape.size() << " bytes\n";
  EXPECT_LT(recorded.tape.size(), 10u << 20);
}

}  // namespace
}  // namespace zodavezo
