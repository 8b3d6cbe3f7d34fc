// Running the built zodavezo-sim from a test, on a script text, and reading
// back what it printed.
//
//   SimRun run = RunSim("frames 3\n");
//   EXPECT_EQ(run.status, 0);
//   EXPECT_EQ(run.lines[1]["phase"], "live");   // lines[0] is the pass-0 line
//
// Every stdout line is parsed as JSON; a line that is not JSON is a test
// failure (reported through ADD_FAILURE) and is left out of `lines`.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace zodavezo {

struct SimRun {
  int status = -1;  // exit status; -1 when the program did not exit normally
  std::vector<nlohmann::json> lines;
  std::string out;       // standard output as printed
  std::string err;       // standard error as printed
  long peak_rss_kb = 0;  // the process's peak resident memory, KiB
};

// Runs zodavezo-sim on the script text (saved to a temporary file).
SimRun RunSim(std::string_view script);
// Runs zodavezo-sim with these arguments and this text on standard input,
// in `work_dir` when one is given (relative snapshot paths land there).
SimRun RunSimWith(const std::vector<std::string>& args, std::string_view stdin_text = "",
                  const std::string& work_dir = "");

// A fresh empty directory for a test's files (snapshots and the like).
std::string MakeTempDir();

}  // namespace zodavezo
