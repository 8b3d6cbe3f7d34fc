// The runner end to end: the built zodavezo-sim on small scripts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "support/sim_run.h"
#include "zodavezo_version.h"

namespace zodavezo {
namespace {

using nlohmann::json;

std::set<std::string> Keys(const json& object) {
  std::set<std::string> keys;
  for (const auto& item : object.items()) keys.insert(item.key());
  return keys;
}

TEST(Runner, PrintsTheStartLineThenOneLinePerPassWithEveryKey) {
  const std::set<std::string> kLineKeys = {
      "pass",          "phase",         "clock",       "running",      "paused",     "inMenu",
      "aimLine",       "thrusting",     "menuIndex",   "sleepMs",      "frameCount", "frameTime",
      "lastFrameTime", "nextTallyTime", "menuDueTime", "nextShotTime", "fuel",       "gunEnergy",
      "ship",          "sphereTop",     "spheres"};
  const std::set<std::string> kShipKeys = {"x", "y", "vx", "vy", "angle"};
  const std::set<std::string> kSphereKeys = {"x",    "y",     "vx",   "vy",    "dir",
                                             "size", "sType", "life", "active"};

  const SimRun run = RunSim("frames 2\nframes 1\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(run.lines.size(), 4u);
  for (size_t i = 0; i < run.lines.size(); ++i) {
    SCOPED_TRACE(i);
    const json& line = run.lines[i];
    EXPECT_EQ(Keys(line), kLineKeys);
    EXPECT_EQ(line["pass"], i);
    EXPECT_EQ(line["phase"], i == 0 ? "start" : "live");
    EXPECT_EQ(Keys(line["ship"]), kShipKeys);
    ASSERT_TRUE(line["spheres"].is_array());
    EXPECT_EQ(line["spheres"].size(), line["sphereTop"].get<int>() + 1);
    for (const json& sphere : line["spheres"]) EXPECT_EQ(Keys(sphere), kSphereKeys);
  }
  // The start line shows the state right after Reset, before the run begins.
  EXPECT_EQ(run.lines[0]["running"], false);
  EXPECT_EQ(run.lines[1]["running"], true);
}

TEST(Runner, NoFramesNoLines) {
  const SimRun run = RunSim("hold up\npress P\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
}

TEST(Runner, ReadsTheScriptFromStandardInput) {
  const SimRun run = RunSimWith({"-"}, "frames 2\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.lines.size(), 3u);
}

TEST(Runner, UnreadableScriptOrBadArgumentsExit2) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/nonexistent/zodavezo.sim"}, std::vector<std::string>{"/"},
        std::vector<std::string>{}, std::vector<std::string>{"-", "-"}}) {
    const SimRun run = RunSimWith(args, "frames 1\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
  }
}

// --version answers alone, whatever else the line asks for, with one line
// that is no trace; a line that does not read is still refused.
TEST(Runner, VersionPrintsOneLineAndRunsNothing) {
  struct Case {
    std::string args;
    int status;
    std::string out;
  };
  const std::string version = std::string("zodavezo-sim ") + kVersion + "\n";
  for (const Case& c :
       {Case{"--version", 0, version}, Case{"--tape /nonexistent/run.tape --version", 0, version},
        Case{"--version --fast", 2, ""}}) {
    SCOPED_TRACE(c.args);
    const std::string command =
        std::string("'") + ZODAVEZO_SIM_BINARY + "' " + c.args + " 2>/dev/null </dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char chunk[256];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_EQ(out, c.out);
  }
}

TEST(Runner, CloseDuringTheStartUpWaitQuitsInPassZero) {
  const SimRun run = RunSim("close\nframes 5\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "{\"quit\":true,\"pass\":0}\n");
}

TEST(Runner, CloseQuitsInTheNextPassAndSkipsTheRest) {
  // The snapshot would fail with status 1 if it ran.
  const SimRun run = RunSim("frames 2\nclose\nframes 5\nsnapshot /nonexistent/x.png\n");
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 4u);
  EXPECT_EQ(run.lines[2]["pass"], 2);
  EXPECT_EQ(run.lines[3], json::parse(R"({"quit": true, "pass": 3})"));
}

TEST(Runner, EscapeOpensTheMenuAtTheEndOfTheNextPass) {
  const SimRun run = RunSim("frames 1\npress escape\nframes 2\n");
  ASSERT_EQ(run.lines.size(), 4u);
  EXPECT_EQ(run.lines[1]["inMenu"], false);
  EXPECT_EQ(run.lines[2]["inMenu"], true);
  EXPECT_EQ(run.lines[2]["paused"], true);
  EXPECT_EQ(run.lines[3]["inMenu"], true);
}

TEST(Runner, KeyNamesInAnyCaseGiveTheSameRun) {
  const SimRun lower = RunSim("frames 1\npress escape down\nhold space\nframes 3\n");
  const SimRun mixed = RunSim("frames 1\npress ESCAPE Down\nhold SpAcE\nframes 3\n");
  EXPECT_EQ(lower.status, 0);
  EXPECT_EQ(lower.lines.at(2)["menuIndex"], 1);  // the menu opened and the selection moved
  EXPECT_EQ(lower.out, mixed.out);
}

TEST(Runner, VirtualClockAdvancesBySleepAndWorkEachPass) {
  const SimRun run = RunSim("clock 50.25\nwork 0.01\nframes 3\nwork 0.125\nframes 3\n");
  ASSERT_EQ(run.lines.size(), 7u);
  EXPECT_EQ(run.lines[0]["clock"].get<double>(), 50.25 + 0.1);  // the start-up wait
  for (size_t i = 1; i < run.lines.size(); ++i) {
    SCOPED_TRACE(i);
    const double work = i <= 3 ? 0.01 : 0.125;
    const double slept = run.lines[i]["sleepMs"].get<int>() / 1000.0;
    EXPECT_EQ(run.lines[i]["clock"].get<double>(),
              run.lines[i - 1]["clock"].get<double>() + (slept + work));
  }
}

TEST(Runner, SameSeedSameRunAnotherSeedAnotherField) {
  const SimRun first = RunSim("seed 7\nframes 3\n");
  const SimRun again = RunSim("seed 7\nframes 3\n");
  const SimRun other = RunSim("seed 8\nframes 3\n");
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(first.out, again.out);
  ASSERT_EQ(other.lines.size(), first.lines.size());
  EXPECT_NE(other.lines[0]["spheres"], first.lines[0]["spheres"]);
}

bool IsPng794x600(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string head(24, '\0');
  if (!file.read(head.data(), 24)) return false;
  // Signature, then the IHDR chunk with width and height big-endian.
  return head.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && head.compare(12, 4, "IHDR") == 0 &&
         head.compare(16, 8, std::string("\0\0\x03\x1a\0\0\x02\x58", 8)) == 0;
}

// The trace's first failed write ends the run: the snapshot after the
// frames would show that they all ran on regardless.
TEST(Runner, StopsAtTheFirstFailedWriteOfTheTrace) {
  const std::string dir = MakeTempDir();
  const std::string script = dir + "/long.sim";
  const std::string snapshot = dir + "/after.png";
  std::ofstream(script) << "frames 30000\nsnapshot " << snapshot << "\n";
  const std::string command =
      std::string("'") + ZODAVEZO_SIM_BINARY + "' '" + script + "' >/dev/full 2>'" + dir + "/err'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream err(dir + "/err");
  std::string message;
  std::getline(err, message);
  EXPECT_EQ(message, "zodavezo-sim: cannot write the trace to standard output");
  EXPECT_FALSE(std::filesystem::exists(snapshot));
  std::filesystem::remove_all(dir);
}

TEST(Runner, SnapshotWritesAPngBeforeAndAfterTheFirstFrames) {
  const std::filesystem::path dir = MakeTempDir();
  const std::string before = (dir / "before.png").string();
  const std::string after = (dir / "after.png").string();
  const SimRun run = RunSim("snapshot " + before + "\nframes 2\nsnapshot " + after + "\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(IsPng794x600(before));
  EXPECT_TRUE(IsPng794x600(after));
  std::filesystem::remove_all(dir);
}

TEST(Runner, UnwritableSnapshotExits1AfterCompleteLines) {
  const SimRun run = RunSim("frames 2\nsnapshot /nonexistent/dir/x.png\nframes 5\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("2: "), std::string::npos) << run.err;
  EXPECT_EQ(run.lines.size(), 3u);
  EXPECT_EQ(run.out.back(), '\n');
}

// The game reads its clock as a 32-bit float; a clock or a work time that
// takes the virtual clock past the largest one stops the run before the pass
// that would read it, rather than filling the state with NaN.
TEST(Runner, ClockPastTheLargestFloatStopsWithStatus1BeforeThatPass) {
  const std::string kBeyondFloat = "1" + std::string(39, '0');  // 1e39 seconds
  struct Case {
    std::string script;
    std::string error;  // begins with the line of the frames that stopped
    size_t lines;
  };
  for (const Case& c : {Case{"clock " + kBeyondFloat + "\nframes 3\n", "2: ", 0},
                        // Pass 3 sleeps into 1e39 s; pass 4 would read it.
                        Case{"frames 2\nwork " + kBeyondFloat + "\nframes 3\n", "3: ", 4}}) {
    SCOPED_TRACE(c.script);
    const SimRun run = RunSim(c.script);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.error + "the virtual clock"), std::string::npos) << run.err;
    EXPECT_EQ(run.lines.size(), c.lines);
    EXPECT_EQ(run.out.find("nan"), std::string::npos);
    EXPECT_EQ(run.out.find("inf"), std::string::npos);
  }
}

}  // namespace
}  // namespace zodavezo
